#pragma once
// Dialogue scenes in headless tests. A script runs on a thread of its own while the test steps
// frames as fast as the machine allows: left alone, a loaded machine plays thousands of frames
// before the script has shown its first line, and a test that counts frames fails now and then.
#include <chrono>

#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "game/dialogue/DialogueClock.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"

namespace ferlow::testing {

// The host keeps the game's order of steps; only its waiting gets shorter. Read when a script
// starts. pauseScale multiplies the script's own pauses ("Wait", titles, intro texts).
inline void quickenDialogue(DramaticDialogueSystem& host, double pauseScale = 0.0) {
    host.timing.queuePoll = std::chrono::milliseconds(1);
    host.timing.completionPause = std::chrono::milliseconds(1);
    host.timing.answerPoll = std::chrono::milliseconds(1);
    host.timing.scriptPauseScale = pauseScale;
}

// While it lives, script threads keep step with the frames, as in the game's scripted headless
// runs: their pauses and polls are measured in game time, and every frame waits until each
// script thread has come to rest (DialogueClock's lockstep). What a script does lands in the
// same frame on any machine, so a test may count frames. Make it once the headless app exists
// and before its first frame: it adds an object that outlives scene loads.
class DialogueLockstep {
public:
    DialogueLockstep() {
        DialogueClock::setLockstep(true);
        // The clock still holds the game time of an earlier app; this one starts again at 0.
        DialogueClock::settle(engine::Time::unscaledTime());
        auto& settler = engine::SceneObject::create("Dialogue Lockstep");
        settler.addComponent<Settler>();
        settler.dontDestroyOnLoad();
    }
    ~DialogueLockstep() { DialogueClock::setLockstep(false); }
    DialogueLockstep(const DialogueLockstep&) = delete;
    DialogueLockstep& operator=(const DialogueLockstep&) = delete;

private:
    class Settler : public engine::Component {
    public:
        void update() override { DialogueClock::settle(engine::Time::unscaledTime()); }
    };
};

}  // namespace ferlow::testing
