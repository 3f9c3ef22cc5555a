/*
 * Feeds queued touches to the pan, pinch and swipe components in a headless app and checks what
 * cameras and listeners get out of them; the last test covers a camera that follows a target. A
 * queued touch takes effect in the next app.step(), so the helpers alternate the two and the tests
 * can reason in single frames. The pan flag is static and shared by every PinchZoomPan, so its
 * fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "game/level/IsoCameraFollow.hpp"
#include "game/level/PinchZoomPan.hpp"
#include "game/menu/SwipeHandler.hpp"

using namespace engine;
using ferlow::IsoCameraFollow;
using ferlow::PinchZoomPan;
using ferlow::SwipeDirection;
using ferlow::SwipeHandler;

namespace {

// Two orthographic cameras of size 5 driven by one PinchZoomPan, with counters for its two events.
// Helpers play the gestures frame by frame, and tests may also queue touches by hand.
class PinchZoomPanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so a value left by an earlier test would otherwise leak into this one.
        PinchZoomPan::lastFramePanned = false;
        game = &SceneObject::create("CameraGame").addComponent<Camera>();
        scenery = &SceneObject::create("CameraScenery").addComponent<Camera>();
        for (Camera* c : {game, scenery}) {
            c->orthographic = true;
            c->orthographicSize = 5.0f;
        }
        auto& holder = SceneObject::create("GameController");
        holder.transform().setPosition({10, 0, 0});  // the volume is in this object's space
        pzp = &holder.addComponent<PinchZoomPan>();
        pzp->cameraGame = game;
        pzp->cameraScenery = scenery;
        pzp->OnPinchZoomPanStarted.add([this] { ++started; });
        pzp->OnPinchZoomPanEnded.add([this] { ++ended; });
        app.step();
        // The step above had no touch, and each such frame reports an ended pan, so the counters
        // are cleared once setup is over.
        started = ended = 0;
    }
    void TearDown() override { PinchZoomPan::lastFramePanned = false; }

    // Finger 0 goes down at `from` and moves by each delta, one frame each.
    void fingerMoves(glm::vec2 from, const std::vector<glm::vec2>& deltas) {
        Input::queueTouch(0, TouchPhase::Began, from);
        app.step();
        glm::vec2 p = from;
        for (glm::vec2 d : deltas) {
            // Touches carry absolute positions, so the deltas are added up.
            p += d;
            Input::queueTouch(0, TouchPhase::Moved, p);
            app.step();
        }
        // Remembered so that release() lifts the finger where it last was. A test that queues a
        // move itself has to update this too, or the lift would come with a jump.
        fingerAt = p;
    }
    void release() {
        Input::queueTouch(0, TouchPhase::Ended, fingerAt);
        app.step();
    }
    // Two fingers go down `gap` apart, then move to `newGap` apart in one frame.
    void pinch(float gap, float newGap) {
        // Both fingers move evenly about this fixed point, so only the gap changes and the middle
        // stays still. For pinch(300, 290) they go from x = 390 and 690 to 395 and 685.
        const glm::vec2 c(540, 960);
        Input::queueTouch(1, TouchPhase::Began, c - glm::vec2(gap / 2, 0));
        Input::queueTouch(2, TouchPhase::Began, c + glm::vec2(gap / 2, 0));
        app.step();
        Input::queueTouch(1, TouchPhase::Moved, c - glm::vec2(newGap / 2, 0));
        Input::queueTouch(2, TouchPhase::Moved, c + glm::vec2(newGap / 2, 0));
        app.step();
        Input::queueTouch(1, TouchPhase::Ended, c - glm::vec2(newGap / 2, 0));
        Input::queueTouch(2, TouchPhase::Ended, c + glm::vec2(newGap / 2, 0));
        app.step();
    }

    HeadlessApp app;
    Camera* game = nullptr;
    Camera* scenery = nullptr;
    PinchZoomPan* pzp = nullptr;
    int started = 0, ended = 0;
    glm::vec2 fingerAt{0.0f};
};

}  // namespace

TEST(IsPointInsideTest, ConvexVolumeByItsOutwardFaces) {
    const auto box = Mesh::box(glm::vec3(2.0f));  // -1 .. 1 on every axis
    struct Case {
        glm::vec3 p;
        bool inside;
    };
    // A point is outside as soon as it lies in front of one face. The near misses cross a single
    // face by 0.01, while the last point is beyond three faces at once.
    const Case cases[] =
        {
            {{0, 0, 0}, true},      {{0.99f, -0.99f, 0.5f}, true},
            {{1, 0, 0}, true},  // on a face counts as inside
            {{1.01f, 0, 0}, false}, {{0, -1.01f, 0}, false},
            {{0, 0, 1.5f}, false},  {{-3, -3, -3}, false},
        };
    for (const auto& c : cases)
        EXPECT_EQ(PinchZoomPan::IsPointInside(*box, c.p), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;

    Mesh open;  // fewer than three indices bound nothing
    open.vertices = {{0, 0, 0}, {1, 0, 0}};
    open.triangles = {0, 1};
    EXPECT_TRUE(PinchZoomPan::IsPointInside(open, {100, 100, 100}));
}

TEST_F(PinchZoomPanTest, OneFingerPansBothCamerasAHundredPixelsPerUnit) {
    struct Case {
        glm::vec2 delta;
        bool pans;
    };
    // Together these place the limit at more than 5 px of movement in a frame, measured as a
    // length and not per axis.
    const Case cases[] = {
        {{3, 4}, false},  // exactly 5 px: a resting finger
        {{0, -5}, false},
        {{6, 0}, true},
        {{-30, 40}, true},
    };
    for (const auto& c : cases) {
        game->transform().setPosition({1, 2, -10});
        scenery->transform().setPosition({1, 2, -10});
        PinchZoomPan::lastFramePanned = false;
        // With no deltas this only puts the finger down, so the move queued below is the first one
        // and its effect can be measured alone.
        fingerMoves({500, 500}, {});
        started = 0;
        Input::queueTouch(0, TouchPhase::Moved, glm::vec2(500, 500) + c.delta);
        app.step();
        fingerAt = glm::vec2(500, 500) + c.delta;
        // The cameras move against the finger, so the scene seems to stick to it. A delta of (-30,
        // 40) takes the camera from (1, 2) to (1.3, 1.6).
        const glm::vec3 expected =
            c.pans ? glm::vec3(1 - c.delta.x / 100, 2 - c.delta.y / 100, -10) : glm::vec3(1, 2, -10);
        EXPECT_NEAR(glm::distance(game->transform().position(), expected), 0.0f, 1e-5f)
            << c.delta.x << "," << c.delta.y;
        EXPECT_NEAR(glm::distance(scenery->transform().position(), expected), 0.0f, 1e-5f);
        EXPECT_EQ(PinchZoomPan::lastFramePanned, c.pans);
        EXPECT_EQ(started, c.pans ? 1 : 0);
        release();
        // A frame without any touch, so one case's gesture is fully over before the next begins.
        app.step();
    }
}

TEST_F(PinchZoomPanTest, APanOutOfTheVolumeStaysPutButStillCountsAsAPan) {
    // The box reaches one unit each way around the holder, so x may run from 9 to 11. From 10.9 a
    // pan of 0.5 would end at 11.4 and is refused.
    pzp->boundingMesh = Mesh::box(glm::vec3(2.0f));  // around (10, 0, 0) in world space
    game->transform().setPosition({10.9f, 0, 0});
    scenery->transform().setPosition({10.9f, 0, 0});
    fingerMoves({500, 500}, {{-50, 0}});  // pans +0.5 in x: out of the box
    EXPECT_EQ(game->transform().position(), glm::vec3(10.9f, 0, 0));
    EXPECT_EQ(scenery->transform().position(), glm::vec3(10.9f, 0, 0));
    EXPECT_TRUE(PinchZoomPan::lastFramePanned);
    EXPECT_EQ(started, 1);

    Input::queueTouch(0, TouchPhase::Moved, fingerAt + glm::vec2(50, 0));  // back inside: -0.5
    fingerAt += glm::vec2(50, 0);
    app.step();
    // 10.9 - 0.5 = 10.4: the pan goes on from where the camera stayed. Had the refused move been
    // remembered, the result would be 11.4 - 0.5 = 10.9.
    EXPECT_NEAR(game->transform().position().x, 10.4f, 1e-5f);
}

TEST_F(PinchZoomPanTest, TheReleaseEndingAPanLeavesTheFlagUntilAFrameWithoutTouch) {
    fingerMoves({500, 500}, {{20, 0}, {20, 0}});
    ASSERT_TRUE(PinchZoomPan::lastFramePanned);
    ended = 0;
    release();  // the tap input reads the flag in this frame
    EXPECT_TRUE(PinchZoomPan::lastFramePanned);
    EXPECT_EQ(ended, 0);
    // The first frame with no touch at all; only here does the flag clear and the end get
    // reported.
    app.step();
    EXPECT_FALSE(PinchZoomPan::lastFramePanned);
    EXPECT_EQ(ended, 1);
    app.step();
    EXPECT_EQ(ended, 2);  // every idle frame says so
}

TEST_F(PinchZoomPanTest, PinchZoomsEachCameraWithinItsLimits) {
    struct Case {
        float gameSize, scenerySize, gap, newGap, gameAfter, sceneryAfter;
    };
    // Ten pixels of gap make one unit of size, held between 1.5 and 8 for each camera on its own.
    // In the second case 20 px take off 2: the game camera goes from 5 to 3, while the scenery
    // would reach 1 and stops at 1.5.
    const Case cases[] = {
        {5, 3, 300, 290, 6, 4},         // fingers close by 10 px: zoom out by 1
        {5, 3, 300, 320, 3, 1.5f},      // open by 20 px: in by 2, the scenery held at 1.5
        {5, 5, 200, 1000, 1.5f, 1.5f},  // far beyond the near limit
        {5, 5, 1000, 100, 8, 8},        // far beyond the far limit
    };
    for (const auto& c : cases) {
        game->orthographicSize = c.gameSize;
        scenery->orthographicSize = c.scenerySize;
        // Set by hand to show that a pinch clears it, so a zoom is not mistaken for a pan.
        PinchZoomPan::lastFramePanned = true;
        pinch(c.gap, c.newGap);
        EXPECT_FLOAT_EQ(game->orthographicSize, c.gameAfter);
        EXPECT_FLOAT_EQ(scenery->orthographicSize, c.sceneryAfter);
        EXPECT_FALSE(PinchZoomPan::lastFramePanned);
        app.step();
    }
}

TEST_F(PinchZoomPanTest, PerspectiveCamerasZoomByFieldOfView) {
    // Only the game camera is switched. The scenery keeps orthographic set from the fixture, yet
    // its field of view is expected to change with the other.
    game->orthographic = false;
    game->fieldOfView = 60;
    scenery->fieldOfView = 40;
    pinch(300, 200);  // closing by 100 px: +10 degrees
    EXPECT_FLOAT_EQ(game->fieldOfView, 70);
    EXPECT_FLOAT_EQ(scenery->fieldOfView, 50);
    // Both pinches overshoot on purpose: 70 + 290 is held at 179.9, and 179.9 - 290 at 0.1, so the
    // angle stays strictly between 0 and 180.
    pinch(3000, 100);
    EXPECT_FLOAT_EQ(game->fieldOfView, 179.9f);
    pinch(100, 3000);
    EXPECT_FLOAT_EQ(game->fieldOfView, 0.1f);
}

TEST_F(PinchZoomPanTest, SwitchedOffItNeitherMovesNorTells) {
    pzp->setEnabled(false);
    game->transform().setPosition({0, 0, 0});
    fingerMoves({500, 500}, {{50, 0}});
    release();
    pinch(300, 100);
    app.step();
    EXPECT_EQ(game->transform().position(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(game->orthographicSize, 5.0f);
    // Neither counter can go below zero, so a zero sum means neither event fired, not even the end
    // report that idle frames bring when the component is on.
    EXPECT_EQ(started + ended, 0);
}

namespace {

struct Swipe {
    SwipeDirection direction;
    float length;
    glm::vec3 from;
};

// Records the last swipe and, in `order`, which event was told: 1 for OnSwipe, 2 for OnUserSwipe.
// The sequence shows both how often and in which order they fire.
class SwipeHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        handler = &SceneObject::create("Swipes").addComponent<SwipeHandler>();
        handler->OnSwipe.add([this](glm::vec3 from, float length, SwipeDirection d) {
            order.push_back(1);
            got = Swipe{d, length, from};
        });
        handler->OnUserSwipe.add([this](glm::vec3, float, SwipeDirection) { order.push_back(2); });
        app.step();
    }
    // A touch from `from` to `to`, released after `frames` frames.
    std::optional<Swipe> swipe(glm::vec2 from, glm::vec2 to, int frames = 6) {
        // Cleared first, so a gesture that is not recognised returns empty instead of the previous
        // swipe.
        got.reset();
        Input::queueTouch(0, TouchPhase::Began, from);
        app.step();
        for (int i = 1; i < frames; ++i) {
            // Evenly spaced points short of the end: with 6 frames, five moves at 1/6 to 5/6 of
            // the way, and the lift at `to` completes it. At 60 frames a second that takes 0.1 s.
            Input::queueTouch(0, TouchPhase::Moved, glm::mix(from, to, static_cast<float>(i) / frames));
            app.step();
        }
        Input::queueTouch(0, TouchPhase::Ended, to);
        app.step();
        app.step();
        return got;
    }
    // The width matters: swipe lengths are measured in screen widths, so 1080 px count as 1.
    HeadlessApp app{{1080, 1920}};
    SwipeHandler* handler = nullptr;
    std::optional<Swipe> got;
    std::vector<int> order;
};

}  // namespace

TEST_F(SwipeHandlerTest, EightDirectionsOnTheScreenWithYUp) {
    EXPECT_FLOAT_EQ(handler->multiplier, 1.0f / 1080.0f);
    const glm::vec2 o(540, 960);
    struct Case {
        glm::vec2 by;
        SwipeDirection d;
    };
    const Case cases[] = {
        {{300, 0}, SwipeDirection::Right},   {{300, 300}, SwipeDirection::UpRight},
        {{0, 300}, SwipeDirection::Up},      {{-300, 300}, SwipeDirection::UpLeft},
        {{-300, 0}, SwipeDirection::Left},   {{-300, -300}, SwipeDirection::DownLeft},
        {{0, -300}, SwipeDirection::Down},   {{300, -300}, SwipeDirection::DownRight},
        {{300, 100}, SwipeDirection::Right}, {{300, -100}, SwipeDirection::Right},  // within 22.5 degrees
        {{100, 300}, SwipeDirection::Up},
    };
    for (const auto& c : cases) {
        auto s = swipe(o, o + c.by);
        ASSERT_TRUE(s) << c.by.x << "," << c.by.y;
        EXPECT_EQ(s->direction, c.d) << c.by.x << "," << c.by.y;
        // For (300, 300) this is about 424.3 / 1080 = 0.393, the straight distance and not the
        // larger axis.
        EXPECT_NEAR(s->length, glm::length(c.by) / 1080.0f, 1e-5f);
        EXPECT_EQ(s->from, glm::vec3(o, 0.0f));
    }
    // Eleven swipes must leave 22 entries, so both events fire exactly once for each.
    EXPECT_EQ(order.size(), 2 * std::size(cases));
    EXPECT_EQ(order[0], 1);  // code receivers first, then the scene's
    EXPECT_EQ(order[1], 2);
}

TEST_F(SwipeHandlerTest, TooShortOrTooSlowIsNoSwipe) {
    const glm::vec2 o(100, 500);
    // 216 / 1080 is 0.2, and the limit has to be exceeded, so one more pixel makes the swipe
    // count.
    EXPECT_FALSE(swipe(o, o + glm::vec2(216, 0)));  // a fifth of 1080 exactly
    EXPECT_TRUE(swipe(o, o + glm::vec2(217, 0)));
    EXPECT_FALSE(swipe(o, o + glm::vec2(0, -216)));
    // Both swipes are far longer than the minimum, so only their duration can decide. The limit
    // lies somewhere between these two times.
    EXPECT_TRUE(swipe(o, o + glm::vec2(600, 0), 15));   // 0.25 s
    EXPECT_FALSE(swipe(o, o + glm::vec2(600, 0), 21));  // 0.35 s
}

TEST(SwipeAngleTest, ClassifiesTheBoundariesOfTheTable) {
    struct Case {
        float theta;
        SwipeDirection d;
    };
    // Sectors are an eighth of a turn wide, about 0.785, and centred on their direction, so Right
    // ends near 0.393 and UpRight near 1.178. The upper edge belongs to the sector: 0.393 is still
    // Right, 0.3931 is not. Past 5.89 the circle closes and Right begins again.
    const Case cases[] = {
        {0.0f, SwipeDirection::Right},      {0.393f, SwipeDirection::Right},
        {0.3931f, SwipeDirection::UpRight}, {1.178f, SwipeDirection::UpRight},
        {1.963f, SwipeDirection::Up},       {2.749f, SwipeDirection::UpLeft},
        {3.534f, SwipeDirection::Left},     {4.32f, SwipeDirection::DownLeft},
        {5.105f, SwipeDirection::Down},     {5.89f, SwipeDirection::DownRight},
        {5.8901f, SwipeDirection::Right},
    };
    for (const auto& c : cases) EXPECT_EQ(SwipeHandler::classify(c.theta), c.d) << c.theta;
    EXPECT_NEAR(SwipeHandler::angleOf({1, 0}), 0.0f, 1e-6f);
    EXPECT_NEAR(SwipeHandler::angleOf({0, 1}), 1.5707964f, 1e-6f);
    // Straight down gives three quarters of a turn, not minus one quarter, which keeps the angle
    // in the range classify() works on.
    EXPECT_NEAR(SwipeHandler::angleOf({0, -1}), 4.712389f, 1e-5f);
}

TEST(IsoCameraFollowTest, ClosesAShareOfTheGapAfterTheFrame) {
    HeadlessApp app;
    auto& target = SceneObject::create("Target");
    target.transform().setPosition({1, 0, 0});
    auto& cam = SceneObject::create("Cam");
    cam.transform().setPosition({1, 5, -5});
    auto& follow = cam.addComponent<IsoCameraFollow>();
    follow.target = target.ref();
    app.step();
    // Taken from the positions at the first step, (1, 5, -5) - (1, 0, 0), so the camera and its
    // target must be placed before that.
    EXPECT_EQ(follow.offset, glm::vec3(0, 5, -5));

    target.transform().setPosition({13, 0, 0});
    app.step();  // 5 per second × 1/60 s closes a twelfth of the 12 units
    // 12 units × 5 / 60 = 1, so x goes from 1 to 2.
    EXPECT_NEAR(cam.transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(cam.transform().position().y, 5.0f, 1e-6f);

    follow.smoothing = 1000;  // a share above one counts as one
    app.step();
    // 1000 / 60 would be a share of about 16.7 and throw the camera far past the target; held at
    // one, it lands exactly on 13.
    EXPECT_NEAR(cam.transform().position().x, 13.0f, 1e-5f);
}
