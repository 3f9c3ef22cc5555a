// Whole frames through the GPU renderer off screen: the depth buffer, blending after the opaque
// pass, the canvas over the cameras, letterboxing, and the text path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/FrameRenderer.hpp"
#include "engine/render/GlRenderer.hpp"
#include "engine/render/GlyphFonts.hpp"
#include "engine/render/GpuContext.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/Screenshot.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace {

using engine::Color;
using engine::SceneObject;

struct Shot {
    engine::Pixels px;
    bool ok = false;
    Shot(int w, int h) {
        auto path =
            std::filesystem::temp_directory_path() / ("ferlow-draw-" + std::to_string(::getpid()) + ".png");
        EXPECT_TRUE(engine::writeScreenshot(path.string(), w, h));
        std::string error;
        ok = engine::readPng(path.string(), px, error);
        std::filesystem::remove(path);
    }
    // Pixel at (x, y) from the top-left.
    Color at(int x, int y) const {
        const std::uint8_t* p = &px.rgba[(static_cast<size_t>(y) * px.width + x) * 4];
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
    }
};

bool reddish(Color c) {
    return c.r > 0.5f && c.g < 0.3f && c.b < 0.3f;
}
bool bluish(Color c) {
    return c.b > 0.5f && c.r < 0.3f && c.g < 0.3f;
}

engine::Camera& topCamera() {
    SceneObject& o = SceneObject::create("Camera");
    auto& cam = o.addComponent<engine::Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 2;
    cam.backgroundColor = Color(0, 0, 0);
    o.transform().setPosition({0, 0, -10});
    return cam;
}

SceneObject& box(const char* name, glm::vec3 pos, Color c, int order = 0) {
    SceneObject& o = SceneObject::create(name);
    o.transform().setPosition(pos);
    auto& r = o.addComponent<engine::MeshRenderer>(engine::Mesh::box({1, 1, 1}), c);
    r.sortingOrder = order;
    return o;
}

TEST(Drawing, NearerObjectsCoverFartherOnesWhateverTheOrderOfCreation) {
    engine::HeadlessApp app({64, 64});
    topCamera();
    box("Near", {0, 0, 0}, Color(1, 0, 0));
    box("Far", {0.2f, 0, 3}, Color(0, 0, 1));
    Shot shot(64, 64);
    ASSERT_TRUE(shot.ok);
    EXPECT_TRUE(reddish(shot.at(32, 32)));
    // The far box shows where the near one does not cover it.
    EXPECT_TRUE(bluish(shot.at(42, 32)));
    EXPECT_EQ(shot.at(2, 2), Color(0, 0, 0));  // the camera's clear colour
}

TEST(Drawing, IntersectingShapesOverlapPerPixelAndGlassShowsWhatIsBehind) {
    engine::HeadlessApp app({64, 64});
    topCamera();
    // A slab tilted through a box: the depth buffer splits them along the line they cross,
    // which no order of whole shapes can do.
    box("Block", {0, 0, 0}, Color(1, 0, 0));
    SceneObject& slab = box("Slab", {0, 0, 0}, Color(0, 0, 1));
    slab.transform().setLocalScale({3, 3, 0.05f});
    slab.transform().setRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 1, 0)));
    // Half-transparent glass in front of the left of the picture, added first.
    SceneObject& glass = SceneObject::create("Glass");
    glass.transform().setPosition({-1.5f, 0, -2});
    auto& sr = glass.addComponent<engine::SpriteRenderer>();
    sr.sprite = engine::Sprite::white();
    sr.size = {1.0f, 4.0f};
    sr.color = Color(0, 1, 0, 0.5f);
    Shot shot(64, 64);
    ASSERT_TRUE(shot.ok);
    // The slab leans through the box: one side of the crossing shows it, the other the box.
    EXPECT_TRUE(reddish(shot.at(28, 32)) != reddish(shot.at(36, 32)));
    const Color g = shot.at(8, 32);  // the glass over the clear colour and the slab
    EXPECT_GT(g.g, 0.3f);
    EXPECT_LT(g.g, 0.7f);
}

TEST(Drawing, CanvasDrawsOverCamerasAndIsLetterboxed) {
    engine::HeadlessApp app({192, 108});
    topCamera();
    box("Block", {0, 0, 0}, Color(1, 0, 0));
    SceneObject& canvas = SceneObject::create("Canvas");
    canvas.addComponent<engine::Canvas>().letterboxColor = Color(0, 1, 0);
    // The reference area only: a stretched element would reach the window's edges.
    auto& full = engine::RectTransform::create("Backdrop", &canvas).place({0.5f, 0.5f}, {0, 0}, {1080, 1920});
    full.object().addComponent<engine::Image>().color = Color(0, 0, 1);
    auto& label = engine::RectTransform::create("Label", &canvas).stretch();
    auto& t = label.object().addComponent<engine::Text>();
    t.text = "Ferlow";
    t.fontSize = 300;
    t.wrap = false;
    t.color = Color(1, 1, 1);
    t.alignment = engine::TextAnchor::MiddleCenter;
    // A wide target: the 9:16 canvas sits in the middle, bars on both sides.
    Shot shot(192, 108);
    EXPECT_EQ(shot.at(5, 54), Color(0, 1, 0));
    EXPECT_EQ(shot.at(186, 54), Color(0, 1, 0));
    EXPECT_TRUE(bluish(shot.at(96, 5)));
    // The text left white pixels in the middle of the canvas.
    int white = 0;
    for (int y = 40; y < 68; ++y)
        for (int x = 70; x < 122; ++x)
            if (shot.at(x, y).r > 0.8f && shot.at(x, y).b > 0.8f) ++white;
    EXPECT_GT(white, 3);
}

TEST(Drawing, APartialRedrawMatchesAWholeOneInsideItsAreaAndKeepsTheRest) {
    engine::HeadlessApp app({200, 200});
    std::string error;
    engine::GpuContext* gpu = engine::GpuContext::acquire(error);
    ASSERT_NE(gpu, nullptr) << error;
    engine::GlRenderer& renderer = gpu->renderer();
    topCamera();
    SceneObject& left = box("Left", {-1, 0, 0}, Color(0.9f, 0.1f, 0.1f));
    SceneObject& right = box("Right", {1, 0, 0}, Color(0.1f, 0.1f, 0.9f));
    app.step();
    engine::Frame frame;
    engine::Pixels before, partial, whole;
    engine::FrameRenderer::build(frame, 200, 200);
    ASSERT_TRUE(renderer.drawToPixels(frame, before));

    // Both boxes move up; only the right half is drawn anew.
    left.transform().setPosition({-1, 1, 0});
    right.transform().setPosition({1, 1, 0});
    app.step();
    engine::FrameRenderer::build(frame, 200, 200);
    ASSERT_TRUE(renderer.drawToPixels(frame, partial, engine::PixelRect{100, 0, 100, 200}));
    ASSERT_TRUE(renderer.drawToPixels(frame, whole));
    int differInside = 0, differOutside = 0, movedOutside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const size_t i = (static_cast<size_t>(y) * 200 + static_cast<size_t>(x)) * 4;
            const bool same = std::equal(&partial.rgba[i], &partial.rgba[i] + 4, &whole.rgba[i]);
            const bool kept = std::equal(&partial.rgba[i], &partial.rgba[i] + 4, &before.rgba[i]);
            if (x >= 100) differInside += !same;
            if (x < 100) differOutside += !kept;
            if (x < 100) movedOutside += !same;
        }
    EXPECT_EQ(differInside, 0);    // drawn anew as a whole frame would be
    EXPECT_EQ(differOutside, 0);   // the rest kept from the frame before
    EXPECT_GT(movedOutside, 100);  // where the left box moved, unseen by this redraw
}

TEST(Drawing, FacesAnOrthographicCameraCannotSeeAreLeftOutWithoutChangingThePicture) {
    engine::HeadlessApp app({200, 200});
    std::string error;
    engine::GpuContext* gpu = engine::GpuContext::acquire(error);
    ASSERT_NE(gpu, nullptr) << error;
    engine::GlRenderer& renderer = gpu->renderer();
    engine::Camera& cam = topCamera();
    cam.transform().setEulerAngles({35, 20, 0});  // looking down, turned a little
    cam.transform().setPosition(cam.transform().rotation() * glm::vec3(0, 0, -10));
    // Shapes of their own, turned every way, some across the screen's edge.
    std::vector<std::shared_ptr<const engine::Mesh>> shapes;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 8; ++i) {
        const std::shared_ptr<const engine::Mesh> made[] = {
            engine::Mesh::box({1, 0.6f, 0.8f}), engine::Mesh::sphere(0.5f, 6, 9),
            engine::Mesh::cone(0.4f, 1, 7), engine::Mesh::cylinder(0.3f, 1.2f, 8)};
        shapes.push_back(made[i % 4]);
        SceneObject& o = SceneObject::create("Shape");
        o.transform().setPosition(
            {static_cast<float>(i % 4) * 1.8f - 3.2f, 0, static_cast<float>(i / 4) * 3.0f - 1.5f});
        o.transform().setEulerAngles({static_cast<float>(i) * 37.0f, static_cast<float>(i) * 53.0f, 0});
        o.transform().setLocalScale(glm::vec3(1.0f + static_cast<float>(i % 3) * 0.3f));
        objects.push_back(&o);
        o.addComponent<engine::MeshRenderer>(shapes.back(), Color(0.2f + 0.1f * static_cast<float>(i),
                                                                  0.9f - 0.1f * static_cast<float>(i), 0.5f));
    }
    app.step();
    engine::Frame frame;
    engine::Pixels alone, shared, whole;
    engine::FrameRenderer::build(frame, 200, 200);
    ASSERT_TRUE(renderer.drawToPixels(frame, alone));
    const size_t seenAlone = renderer.lastStats().triangles;

    // A second copy of each shape in the same place makes every mesh a group of instances,
    // which may not leave out what is off the screen for any one of them.
    std::vector<SceneObject*> copies;
    for (size_t i = 0; i < shapes.size(); ++i) {
        SceneObject& o = SceneObject::create("Copy");
        copies.push_back(&o);
        o.transform().setPosition(objects[i]->transform().position());
        o.transform().setRotation(objects[i]->transform().rotation());
        o.transform().setLocalScale(objects[i]->transform().localScale());
        o.addComponent<engine::MeshRenderer>(shapes[i], objects[i]->component<engine::MeshRenderer>()->color);
    }
    app.step();
    engine::FrameRenderer::build(frame, 200, 200);
    ASSERT_TRUE(renderer.drawToPixels(frame, shared));
    const size_t seenShared = renderer.lastStats().triangles;
    EXPECT_TRUE(alone.rgba == shared.rgba);

    // Two-sided, the shapes are drawn whole: the same picture, but for a few pixels along
    // their outlines where a back face meets a front one at the same depth.
    for (SceneObject* o : copies) SceneObject::destroy(*o);
    for (size_t i = 0; i < shapes.size(); ++i) {
        auto open = std::make_shared<engine::Mesh>(*shapes[i]);
        open->doubleSided = true;
        objects[i]->component<engine::MeshRenderer>()->mesh = open;
    }
    app.step();
    engine::FrameRenderer::build(frame, 200, 200);
    ASSERT_TRUE(renderer.drawToPixels(frame, whole));
    const size_t all = renderer.lastStats().triangles;  // of the shapes the camera sees at all
    EXPECT_LT(seenAlone, all / 2);                      // about half faces away, and some are off the screen
    EXPECT_LT(seenAlone * 2, seenShared);
    int differ = 0;
    for (size_t p = 0; p < whole.rgba.size(); p += 4)
        differ += !std::equal(&whole.rgba[p], &whole.rgba[p] + 3, &alone.rgba[p]);
    EXPECT_LT(differ, 40) << "of 40000 pixels";
}

TEST(Drawing, TextDrawnWhileTheGlyphAtlasGrowsIsDrawnAsAfterwards) {
    engine::HeadlessApp app({200, 200});
    std::string error;
    engine::GpuContext* gpu = engine::GpuContext::acquire(error);
    ASSERT_NE(gpu, nullptr) << error;
    ASSERT_TRUE(engine::GlyphFonts::install());
    engine::GlyphFonts& fonts = engine::GlyphFonts::instance();
    auto frameOf = [](std::vector<engine::TextRun> runs) {
        engine::Frame frame;
        frame.width = frame.height = 200;
        frame.ui.clear(200, 200);
        for (auto& run : runs) frame.ui.text(std::move(run));
        return frame;
    };
    const engine::TextRun small{"Ferlow", 24, engine::FontRegular, Color::white(), 10, 10, 1.0f};
    // Glyphs of a size nothing else uses, too tall for the atlas as it is: it grows under them.
    const engine::TextRun large{"WQ", 333, engine::FontRegular, Color::white(), 10, 40, 0.25f};
    engine::Pixels first, again;
    ASSERT_TRUE(gpu->renderer().drawToPixels(frameOf({small}), first));
    const int height = fonts.atlasHeight();
    ASSERT_TRUE(gpu->renderer().drawToPixels(frameOf({small, large}), first));
    ASSERT_GT(fonts.atlasHeight(), height);
    ASSERT_TRUE(gpu->renderer().drawToPixels(frameOf({small, large}), again));
    EXPECT_TRUE(first.rgba == again.rgba);
    EXPECT_GT(std::count(first.rgba.begin(), first.rgba.end(), std::uint8_t{255}), 1000);
}

TEST(Drawing, AMeshOfMoreVerticesThanSixteenBitsCountIsDrawnWhole) {
    engine::HeadlessApp app({64, 64});
    topCamera();
    // A flat grid over the whole view, 301 x 301 corners: the top rows' corners are numbered
    // past 65535, so its indices cannot be 16-bit.
    auto grid = std::make_shared<engine::Mesh>();
    constexpr int n = 300;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            grid->vertices.push_back({-2.5f + 5.0f * float(x) / n, -2.5f + 5.0f * float(y) / n, 0});
    for (std::uint32_t y = 0; y < n; ++y)
        for (std::uint32_t x = 0; x < n; ++x) {
            const std::uint32_t a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            grid->triangles.insert(grid->triangles.end(), {a, c, b, b, c, d});
        }
    grid->doubleSided = true;
    grid->recalculateBounds();
    SceneObject::create("Grid").addComponent<engine::MeshRenderer>(grid, Color(0.9f, 0.1f, 0.1f));
    Shot shot(64, 64);
    ASSERT_TRUE(shot.ok);
    for (int y : {1, 32, 62})
        for (int x : {1, 32, 62}) EXPECT_TRUE(reddish(shot.at(x, y))) << x << "," << y;
}

// A shape whose box the camera sees while none of its faces is on the screen (two blocks beyond
// either edge) costs no draw call at all, rather than one that draws nothing; and leaving it out
// leaves what other cameras draw as it was, frame after frame.
TEST(Drawing, AMeshWithNoFaceOnTheScreenIsNotDrawn) {
    engine::HeadlessApp app({200, 200});
    std::string error;
    engine::GpuContext* gpu = engine::GpuContext::acquire(error);
    ASSERT_NE(gpu, nullptr) << error;
    engine::GlRenderer& renderer = gpu->renderer();
    topCamera().cullingMask = 1u;
    engine::Camera& over = topCamera();
    over.depth = 1;
    over.clearFlags = engine::CameraClear::DepthOnly;
    over.cullingMask = 2u;
    SceneObject& flat = SceneObject::create("Flat");
    auto& sprite = flat.addComponent<engine::SpriteRenderer>();
    sprite.size = {2, 2};
    sprite.color = Color(0, 0, 1);
    sprite.billboard = false;
    auto apart = std::make_shared<engine::Mesh>();
    for (float x : {-3.5f, 3.5f}) {
        const auto block = engine::Mesh::box({0.5f, 0.5f, 0.5f});
        const auto base = static_cast<std::uint32_t>(apart->vertices.size());
        for (const glm::vec3& v : block->vertices) apart->vertices.push_back(v + glm::vec3(x, 0, 0));
        for (std::uint32_t i : block->triangles) apart->triangles.push_back(base + i);
    }
    apart->recalculateBounds();
    SceneObject& shape = SceneObject::create("Apart");
    shape.addComponent<engine::MeshRenderer>(apart, Color(1, 0, 0));
    shape.setLayerRecursively(1);
    app.step();
    engine::Frame frame;
    engine::FrameRenderer::build(frame, 200, 200);
    ASSERT_EQ(frame.passes[1].opaqueMeshes().size(), 1u);  // the camera takes it for seen
    engine::Pixels first, second;
    ASSERT_TRUE(renderer.drawToPixels(frame, first));
    EXPECT_EQ(renderer.lastStats().drawCalls, 1u);  // the flat picture alone
    // The upper camera moves a little: the shape is seen anew, and still not on the screen.
    over.transform().setPosition({0.1f, 0, -10});
    for (int i = 0; i < 2; ++i) {
        app.step();
        engine::FrameRenderer::build(frame, 200, 200);
        ASSERT_TRUE(renderer.drawToPixels(frame, second));
    }
    EXPECT_TRUE(first.rgba == second.rgba);
    const std::uint8_t* middle = &second.rgba[(100 * 200 + 100) * 4];
    EXPECT_GT(middle[2], 200) << "the flat picture is still drawn";
}

}  // namespace
