// Whole frames through the SDL software renderer: painter's order, the canvas over the
// cameras, letterboxing, and the text path.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Screenshot.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace {

using engine::Color;
using engine::SceneObject;

struct Shot {
    SDL_Surface* s = nullptr;
    Shot(int w, int h) {
        auto path = std::filesystem::temp_directory_path() / ("ferlow-draw-" + std::to_string(::getpid()) + ".png");
        EXPECT_TRUE(engine::writeScreenshot(path.string(), w, h));
        SDL_Surface* raw = IMG_Load(path.string().c_str());
        if (raw) s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        std::filesystem::remove(path);
    }
    ~Shot() { SDL_FreeSurface(s); }
    // Pixel at (x, y) from the top-left.
    Color at(int x, int y) const {
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
    }
};

bool reddish(Color c) { return c.r > 0.5f && c.g < 0.3f && c.b < 0.3f; }
bool bluish(Color c) { return c.b > 0.5f && c.r < 0.3f && c.g < 0.3f; }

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
    ASSERT_NE(shot.s, nullptr);
    EXPECT_TRUE(reddish(shot.at(32, 32)));
    // The far box shows where the near one does not cover it.
    EXPECT_TRUE(bluish(shot.at(42, 32)));
    EXPECT_EQ(shot.at(2, 2), Color(0, 0, 0));  // the camera's clear colour
}

TEST(Drawing, SortingOrderPutsGroundPiecesUnderEverything) {
    engine::HeadlessApp app({64, 64});
    topCamera();
    box("Block", {0, 0, 2}, Color(1, 0, 0));
    // A big slab nearer to the camera, but marked as ground.
    SceneObject& ground = box("Ground", {0, 0, 0}, Color(0, 0, 1), -1);
    ground.transform().setLocalScale({10, 10, 0.1f});
    Shot shot(64, 64);
    EXPECT_TRUE(reddish(shot.at(32, 32)));
    EXPECT_TRUE(bluish(shot.at(4, 32)));
}

TEST(Drawing, CanvasDrawsOverCamerasAndIsLetterboxed) {
    engine::HeadlessApp app({192, 108});
    topCamera();
    box("Block", {0, 0, 0}, Color(1, 0, 0));
    SceneObject& canvas = SceneObject::create("Canvas");
    canvas.addComponent<engine::Canvas>().letterboxColor = Color(0, 1, 0);
    auto& full = engine::RectTransform::create("Backdrop", &canvas).stretch();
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

}  // namespace
