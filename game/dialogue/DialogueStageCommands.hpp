#pragma once
// The commands a dialogue script calls, registered as globals of the host's interpreter:
//   log(value)                         console line (only with the debug switch on)
//   GameMath, GameInput                the platform's math helpers and input state
//   Start()                            marks the start of a scene
//   BigTitle_timed(title, ms), BigTitle(title), Intro_timed(text, ms), Intro(text)
//   BringInScene(actor, fromSpot, toSpot), MoveToSpot(actor, spot), SendOutScene(actor, spot)
//   FlipFacing(actor), Wait(ms), Say(actor, textKey), Choose(o1, o2, o3, o4) -> answer
//   Finish(), Video(file), Highlight(part) (the screen lights one of its parts; none: off)
// Each command runs on the script thread: it checks its arguments against the cast and the
// spots, writes its log line, and hands what it changes on the stage to the main thread as a
// request (DramaticDialogueSystem::EnqueueAndWaitFor).
namespace engine::script {
class JsEngine;
}

namespace ferlow {

class DramaticDialogueSystem;

class DialogueStageCommands {
public:
    static constexpr float MoveTime = 0.5f;
    static constexpr const char* MoveEase = "easeInQuad";

    static void install(DramaticDialogueSystem& host, engine::script::JsEngine& js);

private:
    struct Impl;
};

}  // namespace ferlow
