// Cameras, meshes, ray casts, particles and animators: the render model without a window.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace {

using engine::Camera;
using engine::SceneObject;

// Compares each component against an absolute tolerance, not a relative one. The checks are
// non-fatal, so a wrong vector reports all of its bad components at once. A failure points into
// this helper, which is why the loops over cases set a SCOPED_TRACE with the case's name.
void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct CameraCase {
    const char* name;
    bool ortho;
    glm::vec3 position;
    glm::vec3 euler;
};

// The first entry has a second use: the orthographic size test takes kCameras[0] and counts on it
// being orthographic, unturned and 10 units in front of the plane z = 0. The ray test needs every
// camera here to see its block from within 100 units.
const CameraCase kCameras[] = {
    {"ortho straight", true, {0, 0, -10}, {0, 0, 0}},
    {"ortho tilted board", true, {-8, 12, -8}, {50, 45, 0}},
    {"perspective", false, {0, 2, -6}, {15, 0, 0}},
    {"perspective turned", false, {3, 4, -5}, {30, -25, 0}},
};

// Sets both the orthographic size and the field of view whichever kind of camera is asked for, so
// a case only has to choose the mode. The tests create their HeadlessApp before calling this, and
// those that loop over the cases destroy the camera themselves.
Camera& makeCamera(const CameraCase& c) {
    SceneObject& o = SceneObject::create(c.name);
    Camera& cam = o.addComponent<Camera>();
    cam.orthographic = c.ortho;
    cam.orthographicSize = 3;
    cam.fieldOfView = 50;
    o.transform().setPosition(c.position);
    o.transform().setEulerAngles(c.euler);
    return cam;
}

TEST(Camera, ProjectionsRoundTrip) {
    engine::HeadlessApp app({540, 960});
    // Some of these lie outside the picture, and the projections must not clamp them. For the
    // straight orthographic camera half the width is 3 * 540 / 960 = 1.6875 units, so x = -2 lands
    // at viewport x 0.5 - 2 / 3.375, about -0.09, and still has to come back as -2.
    const glm::vec3 points[] = {{0, 0, 0}, {1, 0.5f, -0.5f}, {-2, 1, 2}, {0.3f, -0.7f, 1.1f}};
    for (const auto& c : kCameras) {
        SCOPED_TRACE(c.name);
        Camera& cam = makeCamera(c);
        for (glm::vec3 p : points) {
            glm::vec3 s = cam.worldToScreenPoint(p);
            expectNear(cam.screenToWorldPoint(s), p);
            glm::vec3 v = cam.worldToViewportPoint(p);
            expectNear(cam.viewportToWorldPoint(v), p);
            expectNear(cam.viewportToScreenPoint(v), s);
        }
        // The view's centre projects to the middle of the screen, in front of the camera.
        glm::vec3 ahead = cam.transform().position() + cam.transform().forward() * 5.0f;
        // Half of 540 and half of 960, with z as the depth in world units along the camera's
        // forward axis. That depth is what lets a screen point be turned back into a single world
        // point.
        expectNear(cam.worldToScreenPoint(ahead), {270, 480, 5});
        // Each case removes its own camera and steps the app before the next one is made.
        SceneObject::destroy(cam.object());
        app.step();
    }
}

TEST(Camera, OrthographicSizeIsHalfTheViewHeight) {
    engine::HeadlessApp app({540, 960});
    Camera& cam = makeCamera(kCameras[0]);
    // Size 3: the top edge of the view is 3 units above the centre; width follows the aspect.
    expectNear(cam.worldToViewportPoint({0, 3, 0}), {0.5f, 1.0f, 10});
    // Half the width is 3 * 0.5625 = 1.6875 units, so a point that far right sits on the edge, at
    // viewport x 1. The 10 is the depth from the camera at z = -10 to the plane z = 0.
    expectNear(cam.worldToViewportPoint({3 * 540.0f / 960.0f, 0, 0}), {1.0f, 0.5f, 10});
}

TEST(Physics, RayThroughScreenPointOfABoxHitsItAndMissesBeside) {
    engine::HeadlessApp app({540, 960});
    SceneObject& box = SceneObject::create("Block");
    box.transform().setPosition({1, 0, 0.5f});
    box.transform().setEulerAngles({0, 30, 0});
    // Turned and unevenly scaled, so the ray has to be tested against the collider as its
    // transform places it, not against an upright unit cube.
    box.transform().setLocalScale({1, 0.5f, 1});
    auto& col = box.addComponent<engine::BoxCollider>(glm::vec3(1.0f));
    for (const auto& c : kCameras) {
        SCOPED_TRACE(c.name);
        Camera& cam = makeCamera(c);
        glm::vec3 s = cam.worldToScreenPoint(box.transform().position());
        auto hit = engine::Physics::raycast(cam.screenPointToRay({s.x, s.y}), 100);
        // Fatal, because the hit is dereferenced below.
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, &box);
        EXPECT_EQ(hit->collider, &col);
        // The ray is aimed at the box's centre, so it must meet the surface before it gets that
        // far.
        EXPECT_LT(hit->distance, glm::distance(cam.transform().position(), box.transform().position()));
        // Well beside the box (far more than its size on screen) there is nothing.
        EXPECT_FALSE(engine::Physics::raycast(cam.screenPointToRay({s.x + 200, s.y}), 100));
        // Too short a ray does not reach it.
        EXPECT_FALSE(engine::Physics::raycast(cam.screenPointToRay({s.x, s.y}), 0.01f));
        SceneObject::destroy(cam.object());
        app.step();
    }
}

TEST(Physics, NearestEnabledVolumeWins) {
    engine::HeadlessApp app;
    SceneObject& nearBox = SceneObject::create("Near");
    nearBox.transform().setPosition({0, 0, 2});
    auto& nearCol = nearBox.addComponent<engine::BoxCollider>();
    SceneObject& farBox = SceneObject::create("Far");
    farBox.transform().setPosition({0, 0, 5});
    farBox.addComponent<engine::BoxCollider>();
    engine::Ray ray({0, 0, -5}, {0, 0, 1});
    auto hit = engine::Physics::raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &nearBox);
    // The default collider is one unit wide, so the near face is at z = 1.5, which is 6.5 from the
    // ray's start at z = -5.
    EXPECT_NEAR(hit->distance, 6.5f, 1e-4f);
    expectNear(hit->normal, {0, 0, -1});
    // A volume switched off (a dragged block) lets the ray through to what lies behind.
    nearCol.setEnabled(false);
    hit = engine::Physics::raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &farBox);
    // The collider goes back on first, so that only the inactive object can explain the ray
    // passing through.
    nearCol.setEnabled(true);
    nearBox.setActive(false);
    EXPECT_EQ(engine::Physics::raycast(ray)->object, &farBox);
}

TEST(Mesh, PrimitivesAreValidAndFaceOutward) {
    struct Case {
        const char* name;
        std::shared_ptr<engine::Mesh> mesh;
        glm::vec3 size;
    };
    // The sizes are full extents: a radius of 0.5 gives 1 across. The hexagon's outline lies in x
    // and z, so its depth is 2 * 0.87 = 1.74 and the 0.5 is its height in y. The segment counts of
    // the round shapes are multiples of four; with other counts the corners cannot reach the full
    // width on both axes, and the bounds may miss the tolerance.
    const Case cases[] = {
        {"box", engine::Mesh::box({1, 2, 3}), {1, 2, 3}},
        {"rounded tile", engine::Mesh::roundedTile(1, 0.2f, 1, 0.15f), {1, 0.2f, 1}},
        {"cylinder", engine::Mesh::cylinder(0.5f, 2, 16), {1, 2, 1}},
        {"cone", engine::Mesh::cone(0.5f, 1, 12), {1, 1, 1}},
        {"sphere", engine::Mesh::sphere(0.5f, 8, 12), {1, 1, 1}},
        {"extruded hexagon",
         engine::Mesh::extrudedPolygon(
             {{1, 0}, {0.5f, 0.87f}, {-0.5f, 0.87f}, {-1, 0}, {-0.5f, -0.87f}, {0.5f, -0.87f}}, 0.5f),
         {2, 0.5f, 1.74f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& m = *c.mesh;
        // Fatal, since the loop below uses the triangle indices to read vertices directly.
        ASSERT_TRUE(m.isValid());
        // A closed solid needs at least four triangles.
        ASSERT_GT(m.triangleCount(), 3u);
        glm::vec3 sz = m.bounds().size();
        EXPECT_NEAR(sz.x, c.size.x, 0.02f);
        EXPECT_NEAR(sz.y, c.size.y, 0.02f);
        EXPECT_NEAR(sz.z, c.size.z, 0.02f);
        // Convex shapes: every face normal points away from the centre.
        glm::vec3 centre = m.bounds().center;
        for (size_t t = 0; t < m.triangleCount(); ++t) {
            glm::vec3 a = m.vertices[m.triangles[t * 3]], b = m.vertices[m.triangles[t * 3 + 1]],
                      cc = m.vertices[m.triangles[t * 3 + 2]];
            // The direction follows from the winding of the corners, so a triangle wound the wrong
            // way gives a normal pointing inward.
            glm::vec3 n = glm::cross(b - a, cc - a);
            // A triangle with no area has no direction to check.
            if (glm::length(n) < 1e-9f) continue;
            // The centre of a convex shape's bounds serves as an inside point here. This would not
            // hold for concave outlines, so the L shape has a test of its own.
            EXPECT_GT(glm::dot(n, (a + b + cc) / 3.0f - centre), 0.0f) << "triangle " << t;
        }
    }
}

TEST(Mesh, ConcaveOutlineIsTriangulatedWithoutSpillingOutside) {
    // An L shape: the caps must cover its area exactly (area of the L = 3 unit squares).
    auto m = engine::Mesh::extrudedPolygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 1);
    ASSERT_TRUE(m->isValid());
    float top = 0;
    for (size_t t = 0; t < m->triangleCount(); ++t) {
        glm::vec3 a = m->vertices[m->triangles[t * 3]], b = m->vertices[m->triangles[t * 3 + 1]],
                  c = m->vertices[m->triangles[t * 3 + 2]];
        glm::vec3 n = glm::cross(b - a, c - a);
        // Only triangles lying wholly in the top cap count; the side walls have corners at the
        // bottom too. The exact comparison relies on the cap being placed at precisely the height
        // of 1.
        if (a.y == 1 && b.y == 1 && c.y == 1) {
            EXPECT_GT(n.y, 0);
            // The cross product is twice the triangle's area. The L is 2 + 1 = 3; filling its
            // notch to the full square would give 4, and overlapping triangles would also add to
            // the sum.
            top += 0.5f * glm::length(n);
        }
    }
    EXPECT_NEAR(top, 3.0f, 1e-4f);
}

TEST(ParticleSystem, BurstsLiveTheirLifetimeAndFall) {
    engine::HeadlessApp app;
    SceneObject& o = SceneObject::create("Sparks");
    auto& ps = o.addComponent<engine::ParticleSystem>();
    ps.playOnAwake = false;
    ps.rateOverTime = 0;
    ps.looping = false;
    ps.duration = 0.2f;
    ps.bursts = {{0.0f, 20}};
    ps.startLifetime = 0.5f;
    // Without a starting speed, gravity alone accounts for the drop measured below.
    ps.startSpeed = 0.0f;
    ps.gravity = {0, -10, 0};
    ps.play();
    app.step();
    EXPECT_EQ(ps.particleCount(), 20u);
    app.step(10);
    // From rest at 10 units per second squared, a fall of 0.1 takes about 0.14 seconds, well
    // inside the lifetime of 0.5.
    for (const auto& p : ps.particles()) EXPECT_LT(p.position.y, -0.1f);
    // This alone is a full lifetime on top of the steps already taken, so the burst has expired.
    // The 0.2 second duration is over as well, and without looping the system stops by itself.
    app.runFor(0.5);
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isPlaying());
}

TEST(ParticleSystem, RateEmitsUntilStoppedAndStopCanClear) {
    engine::HeadlessApp app;
    SceneObject& o = SceneObject::create("Smoke");
    auto& ps = o.addComponent<engine::ParticleSystem>();
    ps.rateOverTime = 30;
    // Longer than the whole test, so no particle dies and the count equals the number emitted: 30
    // a second for one second, give or take what falls on a step's edge.
    ps.startLifetime = 10.0f;
    app.runFor(1.0);
    EXPECT_NEAR(static_cast<float>(ps.particleCount()), 30.0f, 2.0f);
    // Plain stop ends emission and leaves living particles alone, so the count holds. Passing true
    // removes them at once, without waiting for a step.
    ps.stop();
    size_t n = ps.particleCount();
    app.runFor(0.5);
    EXPECT_EQ(ps.particleCount(), n);
    ps.stop(true);
    EXPECT_EQ(ps.particleCount(), 0u);
}

TEST(Animator, BooleanParametersPlayTheirClips) {
    engine::HeadlessApp app;
    SceneObject& o = SceneObject::create("Cargo");
    auto& anim = o.addComponent<engine::Animator>();
    anim.addClip(engine::AnimationClip::moveBy("Load", 1.0f, {0, 1, 0}));
    anim.addClip(engine::AnimationClip::moveBy("Unload", 1.0f, {0, -1, 0}));
    // A transition ties one value of a parameter to a clip, and naming the parameter here is
    // enough for hasParameter to find it.
    anim.addTransition("ForwardReverse", true, "Load");
    anim.addTransition("ForwardReverse", false, "Unload");
    EXPECT_TRUE(anim.hasParameter("ForwardReverse"));
    anim.setBool("ForwardReverse", true);
    // Checked before any step: setBool chooses the clip immediately.
    EXPECT_EQ(anim.currentClip(), "Load");
    app.runFor(0.5);
    EXPECT_NEAR(o.transform().localPosition().y, 0.5f, 0.05f);
    // A disabled animator holds its pose.
    anim.setEnabled(false);
    app.runFor(0.5);
    EXPECT_NEAR(o.transform().localPosition().y, 0.5f, 0.05f);
    anim.setEnabled(true);
    // Only half a second of the clip is left, so this runs past its end. The pose must stop at
    // exactly the full move of 1, and the animator must report that it is no longer playing.
    app.runFor(1.0);
    EXPECT_NEAR(o.transform().localPosition().y, 1.0f, 1e-4f);
    EXPECT_FALSE(anim.isPlaying());
    // Setting the same value again does not restart; the other value plays the other clip.
    anim.setBool("ForwardReverse", true);
    EXPECT_NEAR(o.transform().localPosition().y, 1.0f, 1e-4f);
    anim.setBool("ForwardReverse", false);
    EXPECT_EQ(anim.currentClip(), "Unload");
    EXPECT_FALSE(anim.play("Missing"));
}

}  // namespace
