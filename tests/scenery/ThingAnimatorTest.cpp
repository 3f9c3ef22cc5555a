/*
 * Checks how ThingAnimator turns grid paths into world points and drives vehicles along them. Each
 * driving test builds a vehicle, steps once, calls Configure with a route, a duration and a start
 * point, then lets time run and compares positions. What moves depends on the child parts: with
 * none or one the vehicle object itself drives, with more the parts drive one after another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/tween/Tween.hpp"
#include "game/level/ThingAnimator.hpp"
#include "game/puzzle/DebugSwitch.hpp"

using namespace engine;
using ferlow::ThingAnimator;

namespace {

// Declared only in this file, yet accepted by route, which therefore works on path entries of a
// type it does not know.
struct Step {
    int x, y;
};

// A vehicle object with `parts` child parts.
SceneObject& vehicle(int parts) {
    auto& v = SceneObject::create("thing");
    for (int i = 0; i < parts; ++i) SceneObject::create("part" + std::to_string(i), &v);
    v.addComponent<ThingAnimator>();
    return v;
}

// Points one unit apart along x at depth 2, so 3 points give x = 0, 1, 2 and a length of 2 units.
std::vector<glm::vec3> straightRoute(int points) {
    std::vector<glm::vec3> r;
    for (int i = 0; i < points; ++i) r.push_back({static_cast<float>(i), 0, 2});
    return r;
}

}  // namespace

TEST(ThingRouteTest, GridRowsBecomeDepthOnTheGround) {
    struct Case {
        std::vector<Step> path;
        glm::vec3 offset;
        int height;
        std::vector<glm::vec3> points;
    };
    const std::vector<Case> cases = {
        {{{0, 0}, {1, 0}, {2, 0}}, {0, 0, 0}, 1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
        // Row 0 is the far row; the offset's y becomes depth, its z is not used.
        {{{0, 0}, {0, 1}, {0, 2}}, {-1, -1, 7}, 3, {{-1, 0, 1}, {-1, 0, 0}, {-1, 0, -1}}},
        // A detour into a side branch and back keeps every entry.
        {{{0, 1}, {1, 1}, {1, 0}, {1, 1}, {2, 1}},
         {0.5f, 0, 0},
         2,
         {{0.5f, 0, 0}, {1.5f, 0, 0}, {1.5f, 0, 1}, {1.5f, 0, 0}, {2.5f, 0, 0}}},
    };
    // Depth is height - 1 - y + offset.y. In the second case row 0 gives 3 - 1 - 0 - 1 = 1 and row
    // 2 gives -1, while x is 0 - 1 = -1 throughout.
    for (const auto& c : cases) EXPECT_EQ(ThingAnimator::route(c.path, c.offset, c.height), c.points);
}

TEST(ThingAnimatorTest, ASingleBodyDrivesTwoCellsInOneSecondFacingAhead) {
    HeadlessApp app;
    auto& car = vehicle(1);
    app.step();
    const auto route = straightRoute(2);
    car.component<ThingAnimator>()->Configure(route, ThingAnimator::SECONDS_PER_POINT * 2, route[0]);
    // Holds straight after Configure, before any frame has run.
    EXPECT_EQ(car.transform().position(), route[0]);
    app.runFor(0.5);
    EXPECT_NEAR(car.transform().position().x, 0.5f, 0.05f);
    EXPECT_NEAR(glm::dot(car.transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-3f);
    // The extra millisecond keeps rounding in the summed time from ending the run just short of
    // the arrival.
    app.runFor(0.5 + 1e-3);
    EXPECT_NEAR(glm::distance(car.transform().position(), route[1]), 0.0f, 1e-4f);
    EXPECT_EQ(Tween::count(car), 0);
    EXPECT_EQ(car.child(0).transform().localPosition(), glm::vec3(0.0f));  // the body moved, not its part
}

TEST(ThingAnimatorTest, TrailersStopTheirGapShortWhenTheTractorArrives) {
    HeadlessApp app;
    auto& tractor = vehicle(3);
    app.step();
    const auto route = straightRoute(10);
    const float duration = ThingAnimator::SECONDS_PER_POINT * 10;
    tractor.component<ThingAnimator>()->Configure(route, duration, route[0]);
    app.runFor(duration + 1e-3);
    // With several parts the first is the tractor, and it alone reaches the end of the route.
    EXPECT_NEAR(glm::distance(tractor.child(0).transform().position(), route.back()), 0.0f, 1e-4f);
    for (size_t i = 1; i <= 2; ++i) {
        SceneObject& trailer = tractor.child(i);
        EXPECT_EQ(Tween::count(trailer), 0) << i;
        // The share of the route a trailer has covered when the tractor arrives: each place
        // further back costs one more gap. If the gap were 0.5 s in a drive of 5 s, the first
        // trailer would be at 0.9 and the second at 0.8.
        const float travelled = (duration - static_cast<float>(i) * ThingAnimator::FOLLOWER_GAP) / duration;
        const glm::vec3 expected = Tween::pathPoint(route, travelled);
        // Within a frame of travel (9 units in 5 s).
        EXPECT_NEAR(trailer.transform().position().x, expected.x, 0.04f) << i;
    }
    const glm::vec3 held = tractor.child(2).transform().position();
    // A further second shows that the trailers stay where they stopped and do not close up.
    app.runFor(1.0);
    EXPECT_EQ(tractor.child(2).transform().position(), held);
}

TEST(ThingAnimatorTest, TheDriveGoesIntoADetourAndBack) {
    HeadlessApp app;
    auto& car = vehicle(1);
    app.step();
    // With height 2 the branch cell (1, 0) becomes the point (1, 0, 1), which is route[2].
    const std::vector<Step> path = {{0, 1}, {1, 1}, {1, 0}, {1, 1}, {2, 1}};
    const auto route = ThingAnimator::route(path, glm::vec3(0.0f), 2);
    car.component<ThingAnimator>()->Configure(route, 2.5f, route[0]);
    float closestToBranchEnd = 1e9f;
    for (int f = 0; f < 160; ++f) {
        app.step();
        closestToBranchEnd =
            std::min(closestToBranchEnd, glm::distance(car.transform().position(), route[2]));
    }
    // A drive that skipped the branch would come no nearer than the junction at (1, 0, 0), a full
    // unit away.
    EXPECT_LT(closestToBranchEnd, 0.05f);
    EXPECT_NEAR(glm::distance(car.transform().position(), route.back()), 0.0f, 1e-4f);
}

TEST(ThingAnimatorTest, AVehicleWithoutPartsDrivesAsOneBody) {
    HeadlessApp app;
    auto& bare = vehicle(0);
    app.step();
    const auto route = straightRoute(3);
    bare.component<ThingAnimator>()->Configure(route, 1.5f, route[0]);
    app.runFor(1.6);
    EXPECT_NEAR(glm::distance(bare.transform().position(), route.back()), 0.0f, 1e-4f);
}

TEST(ThingAnimatorTest, DebugLinesOnlyWithTheDebugSwitch) {
    HeadlessApp app;
    auto& car = vehicle(1);
    auto& train = vehicle(2);
    app.step();
    const auto route = straightRoute(2);
    // The switch is global, so it is set only around the two Configure calls and then cleared for
    // the tests that follow. The capture is new in each round, so lines from one cannot count in
    // the other.
    for (bool debug : {false, true}) {
        ferlow::Constants::debugEnabled = debug;
        LogCapture log;
        car.component<ThingAnimator>()->Configure(route, 1, route[0]);
        train.component<ThingAnimator>()->Configure(route, 1, route[0]);
        ferlow::Constants::debugEnabled = false;
        EXPECT_EQ(log.contains("Single Thing"), debug);
        EXPECT_EQ(log.contains("Multi Thing"), debug);
    }
}
