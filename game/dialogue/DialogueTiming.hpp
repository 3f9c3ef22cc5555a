#pragma once
// The pace of the dialogue script thread. A command is seen as taken after a queue poll, then
// as done in further polls after a short pause; button answers are polled at their own rate.
// The defaults are the game's; tests and tools may shorten them.
#include <chrono>
#include <functional>

namespace ferlow {

struct DialogueTiming {
    std::chrono::milliseconds queuePoll{100};
    std::chrono::milliseconds completionPause{10};
    std::chrono::milliseconds answerPoll{10};
    // Multiplies the script's own pauses ("Wait", titles, intro texts).
    double scriptPauseScale = 1.0;
    // The longest a script may compute between two commands. Past it the script is stopped (its
    // commands and allocations fail), the scene finishes as for a script error, and a script
    // that keeps computing all the same is left to itself on its thread.
    std::chrono::milliseconds scriptBudget{3000};
    // Told (on the script thread) the length of each of the script's own pauses before scaling.
    std::function<void(std::chrono::milliseconds)> onScriptPause;
};

}  // namespace ferlow
