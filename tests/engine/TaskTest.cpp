/*
 * Drives coroutine tasks frame by frame in a headless app and checks when they start, resume and
 * stop. The tests put a Runner component on a fresh object, start one of its tasks and step the
 * app. The task bodies append words to the shared steps list, so the order of that list is the
 * evidence. The app has to exist before the object is created, and the frame counts rest on a step
 * of 1/60 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/headless/HeadlessApp.hpp"

using namespace engine;

namespace {

struct Runner : Component {
    std::vector<std::string> steps;
    // Stays -1 until waitTwo gets past its wait, so -1 means "not resumed yet" in the tests.
    long resumedFrame = -1;
    double resumedTime = -1;

    Task waitTwo() {
        steps.push_back("begin");
        co_await wait(2.0);
        resumedFrame = Time::frameCount();
        resumedTime = Time::time();
        steps.push_back("end");
    }
    // The name is taken by value so that the coroutine frame owns a copy; it is read again after
    // the suspension, when a caller's temporary would be gone.
    Task child(std::string name) {
        steps.push_back(name + ".in");
        co_await nextFrame();
        steps.push_back(name + ".out");
    }
    Task parent() {
        co_await child("a");
        co_await child("b");
        steps.push_back("parent.done");
    }
    Task frames() {
        for (;;) {
            steps.push_back("tick");
            co_await nextFrame();
        }
    }
    Task endOfFrameTask() {
        steps.push_back("before");
        co_await endOfFrame();
        steps.push_back("eof");
    }
    void lateUpdate() override {
        // Adds its word only when "before" is the last entry, so it is recorded once, and its
        // place in the list shows on which side of the end-of-frame resume it ran.
        if (!steps.empty() && steps.back() == "before") steps.push_back("lateUpdate");
    }
};

}  // namespace

TEST(Task, FirstStepRunsAtOnce) {
    HeadlessApp app;
    auto& r = SceneObject::create("R").addComponent<Runner>();
    r.startTask(r.waitTwo());
    EXPECT_EQ(r.steps, (std::vector<std::string>{"begin"}));
}

TEST(Task, WaitResumesOnTheFrameWhereScaledTimeReachesIt) {
    HeadlessApp app;
    auto& r = SceneObject::create("R").addComponent<Runner>();
    app.step();  // time = 1/60
    const double started = Time::time();
    r.startTask(r.waitTwo());
    // The task starts at frame 1, so after 119 more steps only 119/60 = 1.983 s have passed. The
    // next step, frame 121, makes 120/60 = 2 s.
    app.step(119);
    EXPECT_EQ(r.resumedFrame, -1);
    app.step();
    EXPECT_EQ(r.resumedFrame, 121);
    EXPECT_NEAR(r.resumedTime - started, 2.0, 1e-6);
}

TEST(Task, WaitNeverResumesWhileTimeScaleIsZero) {
    HeadlessApp app;
    auto& r = SceneObject::create("R").addComponent<Runner>();
    r.startTask(r.waitTwo());
    Time::setTimeScale(0.0f);
    app.step(600);
    EXPECT_EQ(r.resumedFrame, -1);
    Time::setTimeScale(1.0f);
    // The 600 frozen frames count for nothing, so the full 2 s, 120 steps, are still to run; one
    // step is spare.
    app.step(121);
    EXPECT_NE(r.resumedFrame, -1);
}

TEST(Task, AwaitingAnotherTaskRunsItNested) {
    HeadlessApp app;
    auto& r = SceneObject::create("R").addComponent<Runner>();
    r.startTask(r.parent());
    // Each child suspends for one frame, so the chain needs at least two; nothing more is added
    // once the parent is done.
    app.step(3);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"a.in", "a.out", "b.in", "b.out", "parent.done"}));
}

TEST(Task, AwaitingAHandleWaitsForThatTask) {
    HeadlessApp app;
    auto& r = SceneObject::create("R").addComponent<Runner>();
    TaskHandle first = r.startTask(r.waitTwo());
    bool after = false;
    // The captures live in the lambda object, not in the coroutine frame, so waiter has to outlive
    // the task. The handle is a by-value parameter and is kept in the frame.
    auto waiter = [&](TaskHandle h) -> Task {
        co_await h;
        after = true;
    };
    r.startTask(waiter(first));
    app.runFor(1.0);
    EXPECT_FALSE(after);
    app.runFor(1.1);
    EXPECT_TRUE(after);
    EXPECT_FALSE(first.running());
}

TEST(Task, EndOfFrameRunsAfterLateUpdate) {
    HeadlessApp app;
    auto& r = SceneObject::create("R").addComponent<Runner>();
    r.startTask(r.endOfFrameTask());
    app.step();
    EXPECT_EQ(r.steps, (std::vector<std::string>{"before", "lateUpdate", "eof"}));
}

TEST(Task, StopsWithItsObject) {
    for (bool destroy : {false, true}) {
        HeadlessApp app;
        auto& obj = SceneObject::create("R");
        auto& r = obj.addComponent<Runner>();
        TaskHandle h = r.startTask(r.frames());
        // One tick at the start and one for each of two steps make the three expected below.
        app.step(2);
        if (destroy) {
            SceneObject::destroy(obj);
            app.step();  // destruction happens at the end of the frame
        } else {
            obj.setActive(false);
        }
        EXPECT_FALSE(h.running()) << destroy;
        app.step(3);
        // Only the deactivated object may still be read here: after destruction, r and obj refer
        // to an object that is gone.
        if (!destroy) {
            EXPECT_EQ(std::count(r.steps.begin(), r.steps.end(), "tick"), 3);
            obj.setActive(true);  // a deactivated object's tasks do not come back
            app.step(2);
            EXPECT_EQ(std::count(r.steps.begin(), r.steps.end(), "tick"), 3);
        }
    }
}

TEST(Task, StoppingAHandleEndsIt) {
    HeadlessApp app;
    auto& r = SceneObject::create("R").addComponent<Runner>();
    TaskHandle h = r.startTask(r.frames());
    h.stop();
    app.step(3);
    EXPECT_EQ(r.steps.size(), 1u);
}
