// A frame's signature tells a window whether the picture would change: the same scene gives the
// same signature frame after frame, anything visible that moves or changes gives another, and
// ambient smoke changes only its own part.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/FrameRenderer.hpp"
#include "engine/render/FrameSignature.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"

namespace {

using engine::SceneObject;

engine::FrameSignature signature() {
    engine::Frame frame;
    engine::FrameRenderer::build(frame, 90, 160);
    return engine::frameSignature(frame);
}

TEST(FrameSignature, ChangesWithWhatIsSeenAndOnlyThat) {
    engine::HeadlessApp app({90, 160});
    SceneObject::create("Camera").addComponent<engine::Camera>().transform().setPosition({0, 0, -10});
    SceneObject& box = SceneObject::create("Box");
    auto& mesh = box.addComponent<engine::MeshRenderer>(engine::Mesh::box(), engine::Color(1, 0, 0));
    SceneObject& canvas = SceneObject::create("Canvas");
    canvas.addComponent<engine::Canvas>();
    auto& label =
        engine::RectTransform::create("Label", &canvas).stretch().object().addComponent<engine::Text>();
    label.text = "12";
    app.step();

    const engine::FrameSignature still = signature();
    app.step(3);
    EXPECT_EQ(signature(), still);

    box.transform().setPosition({0.5f, 0, 0});
    const engine::FrameSignature moved = signature();
    EXPECT_NE(moved.scene, still.scene);
    mesh.color = engine::Color(0, 0, 1);
    EXPECT_NE(signature().scene, moved.scene);
    const engine::FrameSignature recoloured = signature();
    label.text = "13";
    EXPECT_NE(signature().scene, recoloured.scene);

    // Smoke: its own digest changes as it drifts, the rest of the picture does not.
    SceneObject& smoke = SceneObject::create("Smoke");
    auto& ps = smoke.addComponent<engine::ParticleSystem>();
    ps.rateOverTime = 20;
    app.step(30);
    const engine::FrameSignature smoking = signature();
    app.step();
    const engine::FrameSignature later = signature();
    EXPECT_EQ(later.scene, smoking.scene);
    EXPECT_NE(later.ambient, smoking.ambient);

    // A mesh that moves only to liven the scene (a rotor) counts as ambient too.
    mesh.isAmbient = true;
    const engine::FrameSignature turning = signature();
    box.transform().setEulerAngles({0, 0, 30});
    EXPECT_EQ(signature().scene, turning.scene);
    EXPECT_NE(signature().ambient, turning.ambient);
}

TEST(FrameSignature, TheAmbientAreaHoldsTheSmokeAndNothingElse) {
    engine::HeadlessApp app({90, 160});
    SceneObject::create("Camera").addComponent<engine::Camera>().transform().setPosition({0, 0, -10});
    auto& box = SceneObject::create("Box").addComponent<engine::MeshRenderer>(engine::Mesh::box(),
                                                                              engine::Color(1, 0, 0));
    app.step();
    engine::Frame frame;
    engine::FrameRenderer::build(frame, 90, 160);
    EXPECT_EQ(engine::ambientArea(frame).w, 0);  // nothing ambient: nothing to draw anew

    // Smoke rising from the top right corner: its area lies there, within the picture.
    SceneObject& smoke = SceneObject::create("Smoke");
    smoke.transform().setPosition({1.5f, 3, 0});
    auto& ps = smoke.addComponent<engine::ParticleSystem>();
    ps.rateOverTime = 20;
    app.step(30);
    engine::FrameRenderer::build(frame, 90, 160);
    const engine::PixelRect area = engine::ambientArea(frame);
    ASSERT_GT(area.w, 0);
    ASSERT_GT(area.h, 0);
    EXPECT_GT(area.x, 45);  // right half
    EXPECT_GT(area.y, 80);  // upper half (origin bottom left)
    EXPECT_LE(area.x + area.w, 90);
    EXPECT_LE(area.y + area.h, 160);

    // An ambient mesh adds its own pixels: the box in the middle.
    box.isAmbient = true;
    engine::FrameRenderer::build(frame, 90, 160);
    const engine::PixelRect both = engine::ambientArea(frame);
    EXPECT_LT(both.x, 45);
    EXPECT_LT(both.y, 80);
}

}  // namespace
