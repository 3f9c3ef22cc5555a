// The game's name where the system shows it or keeps its files: ~/.local/share/ferlow,
// ~/.config/ferlow/settings.json, share/ferlow beside an installed program, the window titled
// "Ferlow". Every program built on the game (ferlow, its tools, tests and benchmarks) links this
// file itself, so the name is set before main() runs and before anything reads it.
#include "engine/core/AppIdentity.hpp"

namespace {
const bool kNamed = [] {
    engine::setAppIdentity({"ferlow", "Ferlow"});
    return true;
}();
}  // namespace
