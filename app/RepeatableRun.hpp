#pragma once
// A headless run replays exactly: one command on one data folder gives the same frames every
// time. The game's generators start from fixed seeds, and the dialogue script threads measure
// their pauses in game time, in step with the frames (they act only between two frames, always
// the same two), instead of sleeping on the wall clock while the frames race ahead of them.
#include <cstdint>

namespace ferlow {

class RepeatableRun {
public:
    // Before the first scene is built.
    RepeatableRun();
    ~RepeatableRun();
    RepeatableRun(const RepeatableRun&) = delete;
    RepeatableRun& operator=(const RepeatableRun&) = delete;

    // Before each frame: lets the script threads catch up with the game time.
    void beforeFrame() const;

    static constexpr uint32_t kSeed = 12;
};

}  // namespace ferlow
