/*
 * Checks two timed UI effects and one camera effect by stepping a headless app frame by frame. The
 * fade and the scaling are set up through their fields, get a first step that puts them in their
 * start state, and then run from Go until their callback fires. The camera effect is checked
 * without a screen, by drawing into a CameraPass and reading back what was queued.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/CameraPass.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/FadeAlpha.hpp"
#include "game/ui/PostProc.hpp"
#include "game/ui/ScaleToOne.hpp"

using namespace engine;
using ferlow::FadeAlpha;
using ferlow::PostProc;
using ferlow::ScaleToOne;

TEST(FadeAlphaTest, OnlyTheOpacityChangesAndTheCallbackEndsIt) {
    HeadlessApp app;
    auto& curtain = SceneObject::create("Curtain");
    auto& image = curtain.addComponent<Image>();
    image.color = Color(0.2f, 0.3f, 0.4f, 0.5f);
    auto& fade = curtain.addComponent<FadeAlpha>();
    fade.fader = image.ref<Image>();
    fade.alphaFrom = 1.0f;
    fade.alphaTo = 0.0f;
    fade.duration = 0.5f;
    app.step();
    EXPECT_EQ(image.color, Color(0.2f, 0.3f, 0.4f, 1.0f));  // start shows alphaFrom

    int done = 0;
    fade.Go([&] { ++done; });
    float previous = 1.0f;
    // Runs past the end on purpose: at 60 frames a second the fade would take 30 of these 40
    // frames. The rest would show a second callback or an opacity that moves again.
    for (int f = 0; f < 40; ++f) {
        app.step();
        EXPECT_EQ(image.color.r, 0.2f);
        EXPECT_EQ(image.color.g, 0.3f);
        EXPECT_EQ(image.color.b, 0.4f);
        EXPECT_LE(image.color.a, previous);
        previous = image.color.a;
    }
    EXPECT_EQ(image.color.a, 0.0f);
    EXPECT_EQ(done, 1);
}

TEST(ScaleToOneTest, GrowsFlatAndHidesOnlyAfterTheLastStep) {
    HeadlessApp app;
    auto& panel = RectTransform::create("Panel", nullptr);
    auto& scaler = panel.object().addComponent<ScaleToOne>();
    scaler.toBeScaled = panel.ref<RectTransform>();
    scaler.scaleFrom = 0.2f;
    scaler.scaleTo = 1.0f;
    scaler.duration = 0.25f;
    scaler.deactivateAtEnd = true;
    app.step();
    EXPECT_EQ(panel.transform().localScale(), glm::vec3(0.0f));  // invisible until it runs

    // Starts as true so that the check at the end also fails if the callback never runs.
    bool activeAtCallback = true;
    int done = 0;
    scaler.Go([&] {
        ++done;
        activeAtCallback = panel.object().activeSelf();
    });
    for (int f = 0; f < 14; ++f) {
        app.step();
        // Once the callback has run the panel is hidden, so the checks below, which expect it
        // active, no longer hold.
        if (done) break;
        const glm::vec3 s = panel.transform().localScale();
        EXPECT_TRUE(panel.object().activeSelf());
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.z, 0.0f);
    }
    // Finishes the run if the loop ended first, and leaves time for a wrong second callback to
    // show in the count.
    app.step(10);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(activeAtCallback);  // hidden before the caller hears of the end
    EXPECT_EQ(panel.transform().localScale(), glm::vec3(1, 1, 0));
}

TEST(PostProcTest, DrawsOverEverythingItsOwnCameraShowsAndNothingElse) {
    HeadlessApp app;
    auto& camObj = SceneObject::create("Camera");
    auto& cam = camObj.addComponent<Camera>();
    auto& post = camObj.addComponent<PostProc>();
    post.material.tint = Color(1.0f, 0.5f, 0.0f, 0.2f);
    post.material.vignette = 0.6f;
    post.material.vignetteColor = Color(0.1f, 0.0f, 0.2f);
    auto& otherCam = SceneObject::create("Other").addComponent<Camera>();
    app.step();
    // The test never sets cam; the effect has to find the camera on its own object by the end of
    // the first step.
    ASSERT_EQ(post.cam.get(), &cam);

    auto box = Mesh::box();
    const glm::mat4 inFront = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 5));
    CameraPass pass;
    pass.begin(cam, 1080, 1920);
    pass.addMesh(box, inFront, Color::white(), Color::clear());
    post.draw(pass);
    ASSERT_EQ(pass.overlays().size(), 2u);  // the wash, then the vignette over it
    EXPECT_EQ(pass.overlays()[0].color, Color(1.0f, 0.5f, 0.0f, 0.2f));
    EXPECT_EQ(pass.overlays()[0].texture, nullptr);
    // The vignette's strength, 0.6, becomes the alpha of its colour.
    EXPECT_EQ(pass.overlays()[1].color, Color(0.1f, 0.0f, 0.2f, 0.6f));
    EXPECT_NE(pass.overlays()[1].texture, nullptr);
    EXPECT_EQ(pass.opaqueMeshes().size(), 1u);

    CameraPass elsewhere;
    elsewhere.begin(otherCam, 1080, 1920);
    // The effect belongs to cam, so a pass begun with the other camera must stay empty.
    post.draw(elsewhere);
    EXPECT_EQ(elsewhere.primitiveCount(), 0u);

    post.material = {};  // a clear material draws nothing
    CameraPass plain;
    plain.begin(cam, 1080, 1920);
    post.draw(plain);
    EXPECT_EQ(plain.primitiveCount(), 0u);
}
