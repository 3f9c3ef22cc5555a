#pragma once
// A real level scene on the headless runner: the level scene first in the build list, the
// decorative scenes beside it, the services the start-up would make, and the level number in
// the progress record. Dialogues run at a test pace (short polls, no script pauses), their script
// thread in step with the frames.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GoldenImage.hpp"
#include "ScenePath.hpp"
#include "engine/analytics/AnalyticsCapture.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "game/level/GameController.hpp"
#include "game/level/LevelAutoplay.hpp"
#include "game/level/SequencedLevelPlayer.hpp"
#include "game/puzzle/GameState.hpp"

namespace ferlow::testing {

class DialogueLockstep;

struct LevelOptions {
    bool tutorialsSeen = true;
    // Applied to the fresh record before the level starts.
    std::function<void(GameState&)> prepare;
    glm::ivec2 screen{1080, 1920};
};

class LevelScreenHarness {
public:
    explicit LevelScreenHarness(int level, LevelOptions options = {});
    ~LevelScreenHarness();

    engine::HeadlessApp& app() { return *app_; }
    GameController& controller();
    SequencedLevelPlayer& player();
    GameState& state();

    // Steps until the player may move (introductions done); false if that never happens.
    bool runUntilPlayable(int maxFrames = 20000);
    // Adds the autoplay and steps until the result is shown; false on a failure or a time-out.
    bool autoplay(int maxFrames = 40000);
    // The screen position of a grid block's top.
    glm::vec2 blockOnScreen(int x, int y);
    // Taps (presses and releases over two frames) a UI element's centre.
    void tapUi(const std::string& objectPath);
    // One finger, one frame each: down at a point, moved to another, lifted.
    void press(glm::vec2 at);
    void moveFingerTo(glm::vec2 at);
    void release(glm::vec2 at);
    // Presses at `from`, then moves the finger to `to` in `steps` frames (still down).
    void drag(glm::vec2 from, glm::vec2 to, int steps);
    // Two fingers around the screen's middle, from one distance apart to another (three
    // frames: down, moved, up), then a frame without touches.
    void pinch(float fromDistance, float toDistance);
    // Waits for the opening zoom, then pinches out to the widest view.
    void zoomOut();
    // Presses through every dialogue line that shows until the stage closes.
    bool finishDialogues(int maxFrames = 20000);

    // A test that means to cause an error line says which (a part of its text); any other error
    // line fails the test when the harness goes: a missing picture or text key shows up here
    // even where the frame looks about right.
    void allowError(std::string part) { allowedErrors_.push_back(std::move(part)); }

    engine::AnalyticsCapture analytics;
    engine::LogCapture log;

private:
    std::unique_ptr<engine::HeadlessApp> app_;
    std::unique_ptr<DialogueLockstep> lockstep_;
    std::vector<std::string> allowedErrors_;
};

}  // namespace ferlow::testing
