#pragma once
// The developer entry `ferlow --level N [--autoplay]`: the game starts straight in the level
// scene with level N, with the services the start-up would have made (the texts in the start
// language, the saved progress, the sound with its saved switches, analytics). Leaving the level
// goes to the main menu when the build has one, and otherwise ends the run.
//
// With autoplay the level is played through the real input path (dialogue lines pressed as they
// show, then the blocks of a shortest solution tapped or dragged on screen) and the run ends once
// the result screen is open and the result saved: exit code 0, or 1 when the level cannot be
// played.
namespace engine {
class Application;
}

namespace ferlow {

// Sets up the build list (the level scene first, so Application::start opens it) and the
// services. Call before app.start(); returns 0, or an exit code for a level number outside the
// catalogue (with a message on stderr).
int prepareLevelEntry(engine::Application& app, int level, bool autoplay);

}  // namespace ferlow
