/*
 * Checks easing curves and the tweens that move, scale, shake or feed values over time. A tween
 * test starts a tween on an object in a headless app, advances frames, then compares the object's
 * transform or the values given to callbacks. Tween::count and Tween::totalCount show whether
 * tweens have ended. Callbacks write to locals by reference, so those locals have to outlive the
 * frames in which a tween can still call them. Times are chosen a little before and after the
 * expected end, as tweens advance in whole frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/task/Task.hpp"
#include "engine/tween/Tween.hpp"

using namespace engine;

TEST(Easing, EveryCurveHasExactEndsAndRises) {
    for (const char* name : {"linear", "easeInQuad", "easeOutQuad", "easeInExpo", "easeOutExpo"}) {
        EaseFunction f = Easing::byName(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_FLOAT_EQ(f(0.0f), 0.0f) << name;
        // A curve that only came close to 1 would leave a target short of its end value.
        EXPECT_FLOAT_EQ(f(1.0f), 1.0f) << name;
        float prev = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            float v = f(static_cast<float>(i) / 100.0f);
            // Equal neighbours are allowed: the curve may be flat for a while but may not fall
            // back.
            EXPECT_GE(v, prev) << name << " at " << i;
            prev = v;
        }
    }
    EXPECT_EQ(Easing::byName("bounce"), nullptr);
}

TEST(Tween, MoveToArrivesOnTimeAndCallsBack) {
    HeadlessApp app;
    auto& o = SceneObject::create("M");
    bool done = false;
    Tween::moveTo(o, {6, 0, 0}, 1.0f).setEase("linear").onComplete([&] { done = true; });
    // This frame applies progress 0, so the 1 s duration is counted from here: 30 more steps give
    // half of 6, which is 3, and 60 give the end.
    app.step();
    EXPECT_EQ(o.transform().position(), glm::vec3(0, 0, 0));  // the first step is the start value
    app.step(30);
    EXPECT_NEAR(o.transform().position().x, 3.0f, 1e-3);
    EXPECT_FALSE(done);
    app.step(30);
    EXPECT_TRUE(done);
    // Compared exactly, unlike the halfway point: the last update has to land on the target
    // itself, not on a rounded sum of steps.
    EXPECT_EQ(o.transform().position(), glm::vec3(6, 0, 0));
    EXPECT_EQ(Tween::count(o), 0);
}

TEST(Tween, ValueTweensDeliverStartAndEndValues) {
    HeadlessApp app;
    auto& o = SceneObject::create("V");
    std::vector<float> seen;
    glm::vec2 last2{0};
    glm::vec3 last3{0};
    Tween::value(o, 2.0f, 5.0f, 0.5f).setDelay(0.25f).onUpdate([&](float v) { seen.push_back(v); });
    Tween::value(o, glm::vec2(1, 1), glm::vec2(3, -1), 0.5f).onUpdateVec2([&](glm::vec2 v) { last2 = v; });
    Tween::value(o, glm::vec3(0), glm::vec3(1, 2, 3), 0.5f).onUpdateVec3([&](glm::vec3 v) { last3 = v; });
    // Counted before any frame has run, so a tween that is still in its delay is included, as are
    // tweens that only deliver values.
    EXPECT_EQ(Tween::count(o), 3);
    app.runFor(1.0);
    ASSERT_FALSE(seen.empty());
    // The first value delivered has to be the start value, even after the 0.25 s delay. The whole
    // tween takes 0.75 s, within the 1 s run.
    EXPECT_FLOAT_EQ(seen.front(), 2.0f);
    EXPECT_FLOAT_EQ(seen.back(), 5.0f);
    EXPECT_EQ(last2, glm::vec2(3, -1));
    EXPECT_EQ(last3, glm::vec3(1, 2, 3));
}

TEST(Tween, DelayHoldsTheStart) {
    HeadlessApp app;
    auto& o = SceneObject::create("D");
    Tween::moveTo(o, {1, 0, 0}, 0.1f).setDelay(0.5f);
    // 0.45 s is still inside the 0.5 s delay. The next 0.3 s reaches 0.75 s, past the end at 0.6
    // s.
    app.runFor(0.45);
    EXPECT_EQ(o.transform().position().x, 0.0f);
    app.runFor(0.3);
    EXPECT_EQ(o.transform().position().x, 1.0f);
}

TEST(Tween, PathPassesEveryPointInOrderAndFacesItsDirection) {
    HeadlessApp app;
    auto& o = SceneObject::create("Car");
    std::vector<glm::vec3> points{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {4, 0, 2}};
    Tween::movePath(o, points, 2.0f).setEase("linear");
    size_t next = 0;
    float bestDist = 1e9f;
    int frames = 0;
    // The cap keeps a tween that never ends from hanging the test; 2 s is about 120 frames.
    while (Tween::count(o) > 0 && frames++ < 500) {
        app.step();
        glm::vec3 p = o.transform().position();
        if (next < points.size()) {
            float d = glm::length(p - points[next]);
            bestDist = std::min(bestDist, d);
            // Straight legs add up to 6 units, which at an even pace over 2 s is 0.05 a frame, so
            // a radius of 0.06 cannot be stepped over. The index moves on only when the current
            // point is reached, which proves the order.
            if (d < 0.06f) {
                ++next;
                bestDist = 1e9f;
            }
        }
        // Facing: forward points roughly along the path near the middle of each leg.
        if (std::abs(p.z) < 1e-3f && p.x > 0.5f && p.x < 1.5f) {
            EXPECT_GT(o.transform().forward().x, 0.9f);
        }
        if (std::abs(p.x - 2.0f) < 1e-2f && p.z > 0.5f && p.z < 1.5f) {
            EXPECT_GT(o.transform().forward().z, 0.9f);
        }
    }
    EXPECT_EQ(next, points.size());
    EXPECT_EQ(o.transform().position(), points.back());
}

TEST(Tween, MoveByAndScaleWorkInOwnAxes) {
    HeadlessApp app;
    auto& o = SceneObject::create("O");
    o.transform().rotate({0, 1, 0}, 90);  // own +z is world +x
    Tween::moveBy(o, {0, 0, 2}, 0.2f);
    Tween::scaleTo(o, {2, 3, 4}, 0.2f);
    app.runFor(0.5);
    // The rotation brings rounding into the position, hence the tolerance; the scale is not
    // rotated and is compared exactly.
    EXPECT_NEAR(o.transform().position().x, 2.0f, 1e-4);
    EXPECT_EQ(o.transform().localScale(), glm::vec3(2, 3, 4));
}

TEST(Tween, CancelAllStopsAnObjectsTweensWithoutCallbacks) {
    HeadlessApp app;
    auto& a = SceneObject::create("A");
    auto& b = SceneObject::create("B");
    bool called = false;
    Tween::moveTo(a, {1, 0, 0}, 1.0f).onComplete([&] { called = true; });
    Tween::scaleTo(a, {2, 2, 2}, 1.0f);
    Tween::moveTo(b, {1, 0, 0}, 1.0f);
    EXPECT_EQ(Tween::count(a), 2);
    Tween::cancelAll(a);
    EXPECT_EQ(Tween::count(a), 0);
    EXPECT_EQ(Tween::count(b), 1);
    // Runs past the 1 s duration, so a cancelled tween that was still alive would have called back
    // by now.
    app.runFor(1.5);
    EXPECT_FALSE(called);
}

TEST(Tween, ShakeEndsWhereItStarted) {
    HeadlessApp app;
    auto& o = SceneObject::create("S");
    o.transform().setLocalPosition({1, 2, 3});
    Tween::shake(o, 0.5f, 0.3f);
    // 5/60 s is about 0.083 s, in the middle of the shake. With the further 0.5 s it is over, and
    // the position has to be restored exactly, not merely come close.
    app.step(5);
    EXPECT_NE(o.transform().localPosition(), glm::vec3(1, 2, 3));
    app.runFor(0.5);
    EXPECT_EQ(o.transform().localPosition(), glm::vec3(1, 2, 3));
}

TEST(Tween, DestroyedTargetsEndTheirTweensQuietly) {
    HeadlessApp app;
    auto& o = SceneObject::create("Gone");
    bool called = false;
    Tween::moveTo(o, {1, 0, 0}, 1.0f).onComplete([&] { called = true; });
    SceneObject::destroy(o);
    app.runFor(1.5);
    EXPECT_FALSE(called);
    // The total is used because o no longer refers to a live object and cannot be passed to count.
    EXPECT_EQ(Tween::totalCount(), 0);
}

TEST(Tween, AFrameTaskAwaitsATweenForItsDelayAndTime) {
    HeadlessApp app;
    auto& o = SceneObject::create("A");
    double resumedAt = -1;
    glm::vec3 whenResumed{0.0f};
    // The coroutine reaches its captures through this lambda object, so it is kept in a named
    // local that outlives the task.
    auto task = [&]() -> Task {
        co_await Tween::moveBy(o, {0, 3, 0}, 1.0f).setDelay(0.5f);
        resumedAt = Time::time();
        whenResumed = o.transform().position();
    };
    startTask(task());
    // Delay and duration together are 1.5 s: 1.4 s falls short of it and 1.6 s is past it.
    app.runFor(1.4);
    EXPECT_LT(resumedAt, 0.0) << "still moving";
    app.runFor(0.2);
    EXPECT_NEAR(resumedAt, 1.5, 0.05);
    EXPECT_NEAR(whenResumed.y, 3.0f, 1e-3);
}
