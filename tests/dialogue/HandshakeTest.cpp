// The main thread's half of the handshake: one request per executor, strictly in order, done
// one frame after it ran (or when its routine ends), and never while a figure on stage moves.
#include <gtest/gtest.h>

#include <vector>

#include "StageFixture.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Time.hpp"
#include "engine/task/Task.hpp"
#include "engine/tween/Tween.hpp"

using dialogue_test::StageTest;
using ferlow::DialogueRequest;
using ferlow::DialogueRequestPtr;

namespace {

class Handshake : public StageTest {};

// The flag is written through the reference after the last wait, so the caller's variable must
// outlive the routine. At zero frames it would be set without waiting.
engine::Task framesLater(int frames, bool& ended) {
    for (int i = 0; i < frames; ++i) co_await engine::nextFrame();
    ended = true;
}

TEST_F(Handshake, RequestsRunInOrderAndCompleteOneFrameAfterTheyRan) {
    build();
    struct Run {
        int id;
        long frame;
    };
    std::vector<Run> ran;
    std::vector<DialogueRequestPtr> requests;
    for (int i = 0; i < 3; ++i)
        requests.push_back(DialogueRequest::make("probe", [&ran, i]() -> engine::Task {
            // No co_await here: the body finishes within the call and returns an empty Task, so
            // the frame before completion is the host's own doing.
            ran.push_back({i, engine::Time::frameCount()});
            return {};
        }));
    for (const auto& r : requests) host->enqueue(r);

    app->step();  // taken and run
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_FALSE(host->isCompleted(requests[0]));
    // The request being run has already left the queue; the two behind it remain.
    EXPECT_EQ(host->queueSize(), 2u);
    app->step();  // done one frame later; the next one waits for the following frame
    EXPECT_TRUE(host->isCompleted(requests[0]));
    EXPECT_EQ(ran.size(), 1u);
    // Six steps in all: the requests run on steps 1, 3 and 5 and are completed on steps 2, 4 and
    // 6.
    app->step(4);
    ASSERT_EQ(ran.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ran[i].id, i);
        if (i > 0) {
            EXPECT_EQ(ran[i].frame, ran[i - 1].frame + 2);
        }
        EXPECT_TRUE(host->isCompleted(requests[i]));
    }
    // Asking isCompleted() does not use up a completion; all three are still recorded.
    EXPECT_EQ(host->completionSize(), 3u);
}

TEST_F(Handshake, ARequestThatTakesFramesCompletesWhenItsRoutineEnds) {
    build();
    bool ended = false;
    auto slow = DialogueRequest::make("slow", [&ended] { return framesLater(5, ended); });
    host->enqueue(slow);
    // The routine starts on step 1 and its five waits end on steps 2 to 6, so after five steps one
    // is left. Completion then comes in the same step as the routine's end, with no extra frame.
    app->step(5);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(host->isCompleted(slow));
    app->step();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(host->isCompleted(slow));
}

TEST_F(Handshake, ExecutorWaitsForFiguresOnStageButNotForOnesLeaving) {
    build();
    auto& onStage = engine::instantiate(host->actorTemplate, host->sceneryPanel.get());
    // Being put on stage is what makes this figure's half-second move hold the request back; the
    // second figure is never given to an actor.
    host->_internal_actors.at("Giulia").putOnStage(onStage);
    engine::Tween::moveTo(onStage, {200, 560, 0}, 0.5f);
    // Marco's figure slides out: no longer on stage, so nobody waits for it.
    auto& leaving = engine::instantiate(host->actorTemplate, host->sceneryPanel.get());
    engine::Tween::moveTo(leaving, {900, 560, 0}, 10.0f);

    // Both start at -1, a value the checks below reject, so a probe that never ran cannot pass
    // them.
    double ranAfter = -1;
    int movingThen = -1;
    const double start = engine::Time::time();
    auto probe = DialogueRequest::make("probe", [&]() -> engine::Task {
        ranAfter = engine::Time::time() - start;
        // Read inside the executor, because the figures may have moved on by the time pump()
        // returns.
        movingThen = host->runningFigureTweens();
        return {};
    });
    host->enqueue(probe);
    ASSERT_TRUE(pump([&] { return host->isCompleted(probe); }));
    EXPECT_EQ(movingThen, 0);
    EXPECT_GE(ranAfter, 0.5 - 1e-6);
    // The margin above 0.5 s allows for a few frames of polling, yet is far below the ten seconds
    // of the other slide.
    EXPECT_LT(ranAfter, 0.6);
    // The leaving figure is still moving, so the zero counted above comes from leaving it out, not
    // from its having finished.
    EXPECT_EQ(engine::Tween::count(leaving), 1);
}

TEST_F(Handshake, MovementsThatNeverEndAreGivenUpOnWithAnErrorLine) {
    build();
    auto& figure = engine::instantiate(host->actorTemplate, host->sceneryPanel.get());
    host->_internal_actors.at("Marco").putOnStage(figure);
    engine::Tween::moveTo(figure, {0, 0, 0}, 100000.0f);
    bool ran = false;
    auto probe = DialogueRequest::make("probe", [&]() -> engine::Task {
        ran = true;
        return {};
    });
    host->enqueue(probe);
    // 10001 waits of at least 0.02 s each (two frames at 60 per second).
    app->runFor(200.0);
    // 10001 waits of two frames at 60 per second take about 333 s: 200 s falls short of that, and
    // the 400 s reached next is past it.
    EXPECT_FALSE(ran);
    app->runFor(200.0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(engine::Tween::count(figure), 1);  // run anyway, with the figure still moving
    EXPECT_TRUE(log.contains("finished waiting for all tween to finish: -1"));
}

TEST_F(Handshake, HidingTheHostMidRequestCompletesItSoNothingWaitsForever) {
    build();
    bool ended = false;
    auto slow = DialogueRequest::make("slow", [&ended] { return framesLater(30, ended); });
    host->enqueue(slow);
    // One step starts the routine, leaving nearly all of its 30 waits to go when the host is
    // hidden.
    app->step();
    host->object().setActive(false);
    // No step lies between hiding and this check, so the completion has to happen within
    // setActive(false) itself.
    EXPECT_TRUE(host->isCompleted(slow));
    host->object().setActive(true);
    auto next = DialogueRequest::make("next", [] { return engine::Task(); });
    host->enqueue(next);
    // The usual two steps, one to run and one to complete: the abandoned request no longer holds
    // up the queue.
    app->step(2);
    EXPECT_TRUE(host->isCompleted(next));
}

}  // namespace
