// Ambient changes drawn over a kept picture of the rest of the scene look as the whole frame
// would, and the scene itself is not drawn again while it stays the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/FrameRenderer.hpp"
#include "engine/render/FrameSignature.hpp"
#include "engine/render/GlRenderer.hpp"
#include "engine/render/GpuContext.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace {

using engine::Color;
using engine::SceneObject;

constexpr int kSize = 160;

std::vector<std::uint8_t> picture(engine::GlRenderer& renderer) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(kSize) * kSize * 4);
    EXPECT_TRUE(renderer.readArea({0, 0, kSize, kSize}, rgba.data(), kSize));
    return rgba;
}

struct Scene {
    engine::HeadlessApp app{{kSize, kSize}};
    engine::GlRenderer* renderer = nullptr;
    engine::Frame frame;
    Scene() {
        std::string error;
        engine::GpuContext* gpu = engine::GpuContext::acquire(error);
        EXPECT_NE(gpu, nullptr) << error;
        if (gpu) renderer = &gpu->renderer();
        SceneObject& cam = SceneObject::create("Camera");
        auto& c = cam.addComponent<engine::Camera>();
        c.orthographic = true;
        c.orthographicSize = 2;
        c.backgroundColor = Color(0.1f, 0.2f, 0.3f);
        cam.transform().setPosition({0, 0, -10});
        c.cullingMask = 1u;
        // A box half in front of the flakes' source and half behind it.
        SceneObject& box = SceneObject::create("Box");
        box.addComponent<engine::MeshRenderer>(engine::Mesh::box({1.5f, 1.5f, 1.5f}),
                                               Color(0.8f, 0.3f, 0.1f));
    }
    // A second camera over the first (as the board's over its scenery), with a box of its own.
    void overlayCamera() {
        SceneObject& cam = SceneObject::create("Board Camera");
        auto& c = cam.addComponent<engine::Camera>();
        c.orthographic = true;
        c.orthographicSize = 2;
        c.clearFlags = engine::CameraClear::DepthOnly;
        c.cullingMask = 2u;
        c.depth = 1;
        cam.transform().setPosition({0, 0, -10});
        SceneObject& box = SceneObject::create("Board");
        box.transform().setPosition({0.8f, 0.8f, 0});
        box.addComponent<engine::MeshRenderer>(engine::Mesh::box({0.8f, 0.8f, 0.8f}),
                                               Color(0.1f, 0.7f, 0.2f));
        box.setLayerRecursively(1);
    }
    engine::ParticleSystem& flakes() {
        SceneObject& o = SceneObject::create("Flakes");
        o.transform().setPosition({0, -1, 0});
        auto& ps = o.addComponent<engine::ParticleSystem>();
        ps.rateOverTime = 60;
        ps.startSize = {0.1f, 0.3f};
        ps.shapeRadius = 1.5f;
        return ps;
    }
    engine::FrameSignature build() {
        app.step();
        engine::FrameRenderer::build(frame, kSize, kSize);
        return engine::frameSignature(frame);
    }
};

void looksAsTheWholeFrameAndDrawsTheSceneOnce(bool twoCameras) {
    Scene s;
    ASSERT_TRUE(s.renderer);
    s.flakes();
    if (twoCameras) s.overlayCamera();
    for (int i = 0; i < 30; ++i) s.app.step();
    const engine::FrameSignature first = s.build();
    ASSERT_TRUE(s.renderer->drawAmbient(s.frame, first.scene, true));
    const auto kept = picture(*s.renderer);
    s.renderer->drawOffscreen(s.frame);
    const size_t wholeCalls = s.renderer->lastStats().drawCalls;
    EXPECT_EQ(kept, picture(*s.renderer));

    // The flakes move on; the box and the camera stay.
    const engine::FrameSignature next = s.build();
    ASSERT_EQ(next.scene, first.scene);
    ASSERT_NE(next.ambient, first.ambient);
    ASSERT_TRUE(s.renderer->drawAmbient(s.frame, next.scene, true));
    EXPECT_LT(s.renderer->lastStats().drawCalls, wholeCalls);  // the box was not drawn again
    const auto over = picture(*s.renderer);
    s.renderer->drawOffscreen(s.frame);
    EXPECT_EQ(over, picture(*s.renderer));
    EXPECT_NE(over, kept);
}

TEST(AmbientOverScene, LooksAsTheWholeFrameAndDrawsTheSceneOnce) {
    looksAsTheWholeFrameAndDrawsTheSceneOnce(false);
}

// The cameras after the one with the ambient parts are drawn whole over the kept picture.
TEST(AmbientOverScene, ACameraAfterTheAmbientOneIsDrawnOverIt) {
    looksAsTheWholeFrameAndDrawsTheSceneOnce(true);
}

// Snow of the board's camera and a turning rotor of the scenery's, apart on the screen from
// everything the board's camera draws: the board is kept with the scenery (with a depth of its
// own), only the snow and the rotor are drawn again, and the picture is the whole frame's.
TEST(AmbientOverScene, ABoardCameraWithSnowOfItsOwnIsKeptWhenItsPartsLieApartFromTheRotor) {
    Scene s;
    ASSERT_TRUE(s.renderer);
    s.overlayCamera();
    SceneObject& rotor = SceneObject::create("Rotor");
    rotor.transform().setPosition({-1.5f, -1.5f, -1.0f});
    rotor.addComponent<engine::MeshRenderer>(engine::Mesh::box({0.3f, 0.05f, 0.3f}), Color(0.9f, 0.9f, 0.9f))
        .isAmbient = true;
    engine::ParticleSystem& snow = s.flakes();
    snow.object().transform().setPosition({0.8f, 1.8f, -1.0f});
    snow.shapeRadius = 0.6f;
    snow.object().setLayerRecursively(1);
    for (int i = 0; i < 30; ++i) s.app.step();
    const engine::FrameSignature first = s.build();
    ASSERT_TRUE(s.renderer->drawAmbient(s.frame, first.scene, true));
    rotor.transform().setEulerAngles({0, 40, 0});
    const engine::FrameSignature next = s.build();
    ASSERT_EQ(next.scene, first.scene);
    ASSERT_NE(next.ambient, first.ambient);
    ASSERT_TRUE(s.renderer->drawAmbient(s.frame, next.scene, true));
    const size_t overCalls = s.renderer->lastStats().drawCalls;
    const auto over = picture(*s.renderer);
    s.renderer->drawOffscreen(s.frame);
    EXPECT_EQ(over, picture(*s.renderer));
    EXPECT_LE(overCalls + 2, s.renderer->lastStats().drawCalls);  // neither box is drawn again

    // The rotor turns over the board's box and away again: the scene is kept anew once, without
    // the board, and not again when the rotor is apart once more.
    for (const glm::vec3 at : {glm::vec3(0.8f, 0.8f, -1.0f), glm::vec3(-1.5f, -1.5f, -1.0f)}) {
        rotor.transform().setPosition(at);
        const engine::FrameSignature moved = s.build();
        ASSERT_EQ(moved.scene, first.scene);
        ASSERT_TRUE(s.renderer->drawAmbient(s.frame, moved.scene, true));
        const size_t calls = s.renderer->lastStats().drawCalls;
        const auto redrawn = picture(*s.renderer);
        s.renderer->drawOffscreen(s.frame);
        EXPECT_EQ(redrawn, picture(*s.renderer));
        if (at.x < 0) {
            EXPECT_LT(calls, s.renderer->lastStats().drawCalls) << "the scene was drawn whole again";
        }
    }
}

// Drawn in an area alone, the frame is as a whole one inside it and as the one before outside.
TEST(AmbientOverScene, AnAreaIsDrawnAnewAndTheRestKept) {
    Scene s;
    ASSERT_TRUE(s.renderer);
    s.flakes();
    for (int i = 0; i < 30; ++i) s.app.step();
    const engine::FrameSignature first = s.build();
    ASSERT_TRUE(s.renderer->drawAmbient(s.frame, first.scene, true));
    const auto before = picture(*s.renderer);
    const engine::FrameSignature next = s.build();
    ASSERT_EQ(next.scene, first.scene);
    const engine::PixelRect left{0, 0, kSize / 2, kSize};
    ASSERT_TRUE(s.renderer->drawAmbient(s.frame, next.scene, true, {left}));
    const auto partial = picture(*s.renderer);
    s.renderer->drawOffscreen(s.frame);
    const auto whole = picture(*s.renderer);
    int differInside = 0, differOutside = 0;
    for (size_t i = 0; i < whole.size(); i += 4) {
        const bool inside = static_cast<int>((i / 4) % kSize) < kSize / 2;
        const bool same = std::equal(&partial[i], &partial[i] + 4, inside ? &whole[i] : &before[i]);
        (inside ? differInside : differOutside) += !same;
    }
    EXPECT_EQ(differInside, 0);
    EXPECT_EQ(differOutside, 0);
    EXPECT_NE(partial, whole);  // the flakes moved on the right too, which was kept
}

// The canvas is kept too: drawn once over a clear picture, then put over each such frame in one
// draw. Its blending is then worked out in another order than a whole frame's, which may round a
// colour one step apart; the picture is the whole frame's to that step.
// Over all the picture (a shade behind a dialogue) or over a part of it (a box alone, put over
// there only).
void theCanvasIsKeptAndPutOverInOneDraw(bool shade) {
    Scene s;
    ASSERT_TRUE(s.renderer);
    s.flakes();
    SceneObject& canvas = SceneObject::create("Canvas");
    canvas.addComponent<engine::Canvas>();
    // A shade over everything, a box of its own colour and a label on the box.
    if (shade)
        engine::RectTransform::create("Shade", &canvas)
            .stretch()
            .object()
            .addComponent<engine::Image>()
            .color = Color(0.1f, 0.05f, 0.0f, 0.45f);
    auto& box = engine::RectTransform::create("Box", &canvas);
    box.place({0.5f, 0.5f}, {0, -300}, {700, 500});
    box.object().addComponent<engine::Image>().color = Color(1.0f, 0.95f, 0.9f);
    auto& label =
        engine::RectTransform::create("Label", &box.object()).stretch().object().addComponent<engine::Text>();
    label.text = "Avanti";
    label.fontSize = 120;
    for (int i = 0; i < 30; ++i) s.app.step();
    const engine::FrameSignature first = s.build();
    ASSERT_TRUE(s.renderer->drawAmbient(s.frame, first.scene, true));
    const engine::FrameSignature next = s.build();
    ASSERT_EQ(next.scene, first.scene);
    ASSERT_TRUE(s.renderer->drawAmbient(s.frame, next.scene, true));
    const size_t overCalls = s.renderer->lastStats().drawCalls;
    const auto over = picture(*s.renderer);
    s.renderer->drawOffscreen(s.frame);
    const size_t wholeCalls = s.renderer->lastStats().drawCalls;
    const auto whole = picture(*s.renderer);
    int apart = 0, off = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
        const int d = std::abs(static_cast<int>(over[i]) - static_cast<int>(whole[i]));
        apart = std::max(apart, d);
        off += d > 0;
    }
    EXPECT_LE(apart, 1);
    EXPECT_LT(off, static_cast<int>(whole.size()) / 4);
    // The scene's box is not drawn again, and the canvas goes over in one draw.
    EXPECT_LE(overCalls + (shade ? 2 : 1), wholeCalls);
}

TEST(AmbientOverScene, TheCanvasIsKeptAndPutOverInOneDraw) {
    theCanvasIsKeptAndPutOverInOneDraw(true);
    theCanvasIsKeptAndPutOverInOneDraw(false);
}

TEST(AmbientOverScene, AFrameWithoutAmbientPartsIsLeftToAWholeDraw) {
    Scene s;
    ASSERT_TRUE(s.renderer);
    const engine::FrameSignature signature = s.build();
    EXPECT_FALSE(s.renderer->drawAmbient(s.frame, signature.scene, true));
}

}  // namespace
