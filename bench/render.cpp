// Frame cost of the GPU renderer, off screen on llvmpipe.
//
//   Level frame: a 7 × 7 board with two rings of decorations (about 150 meshes) and a full
//   level HUD, at 1080 × 1920: one frame's update, the frame's build and the GPU drawing it.
//   Gallery frame: the gallery scene at the window's default 540 × 960.
//   Gallery window: the real SDL window paced at 60 FPS (needs a display, e.g. xvfb-run);
//   reports the share of one CPU core the process uses while idle.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/core/Application.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/FrameRenderer.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/sdl/SdlPlatform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"

#include "OffscreenFrames.hpp"
#include "app/Gallery.hpp"

namespace {

using engine::Color;
using engine::Mesh;
using engine::SceneObject;

// Times whole frames of a level-like scene and of the gallery, and the processor share of a real
// window. The level is assembled from small helpers that add meshes, labels and panels, and this
// counter, reset at the start of each build, tells how many meshes went in. The benchmarks create
// the app first, build or load the scene and step once, so that set-up stays out of the timed
// loop. Each iteration then steps the app and draws or builds one frame, except in the window
// benchmark, where the app runs its own loop.
int gMeshes = 0;

// The position is local: relative to the parent when one is given, otherwise to the world. The
// mesh is shared by pointer, so many objects can show the same geometry while each has its own
// renderer and colour.
SceneObject& mesh(std::shared_ptr<Mesh> m, Color c, glm::vec3 p, SceneObject* parent = nullptr) {
    SceneObject& o = SceneObject::create("Mesh", parent);
    o.transform().setLocalPosition(p);
    o.addComponent<engine::MeshRenderer>(std::move(m), c);
    ++gMeshes;
    return o;
}

// The label is a child stretched over its parent, so it follows the parent's size. The component
// is returned for the caller to set the colour.
engine::Text& text(SceneObject& parent, const std::string& s, float size) {
    auto& rt = engine::RectTransform::create("Text", &parent).stretch({20, 0, 20, 0});
    auto& t = rt.object().addComponent<engine::Text>();
    t.text = s;
    t.fontSize = size;
    t.alignment = engine::TextAnchor::MiddleCenter;
    return t;
}

// Returns the rectangle rather than the image, because callers hang labels, toggles and buttons on
// its object.
engine::RectTransform& panel(SceneObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, Color c) {
    auto& rt = engine::RectTransform::create("Panel", &parent).place(anchor, pos, size);
    auto& img = rt.object().addComponent<engine::Image>();
    img.setRounded(30);
    img.color = c;
    return rt;
}

void buildLevel() {
    gMeshes = 0;
    SceneObject& camObj = SceneObject::create("Main Camera");
    auto& cam = camObj.addComponent<engine::Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 7;
    camObj.transform().setRotation(engine::Transform::euler({55, 45, 0}));
    // The camera is moved back 30 units along its own view direction, so it looks at the origin,
    // where the board is centred. The rotation must be set first, since forward() depends on it.
    // With an orthographic camera the distance does not change the size of things.
    camObj.transform().setPosition(-camObj.transform().forward() * 30.0f);
    SceneObject::create("Sun").addComponent<engine::Light>();
    SceneObject::create("Sun").transform().setRotation(engine::Transform::euler({55, -30, 0}));

    auto& ground = mesh(Mesh::roundedTile(8, 0.3f, 8, 0.4f), Color::rgb(0x7fb069), {0, -0.3f, 0});
    ground.component<engine::MeshRenderer>()->sortingOrder = -1;
    auto tile = Mesh::roundedTile(0.92f, 0.18f, 0.92f, 0.12f);
    auto lane = Mesh::box({0.1f, 0.02f, 0.34f});
    for (int z = 0; z < 7; ++z)
        for (int x = 0; x < 7; ++x) {
            // The middle row gives 7 road tiles, column 4 adds 6 and the upper part of column 1
            // adds 3: 16 in all, each with a lane mark.
            bool road = z == 3 || (x == 4 && z != 3) || (x == 1 && z < 3);
            // Subtracting 3 centres the seven tiles on the origin, from -3 to 3.
            auto& t = mesh(tile, road ? Color::rgb(0x5b5f66) : Color::rgb(0xc8a46e), {x - 3.0f, 0, z - 3.0f});
            // The mark is a child of its tile, so its position is an offset from the tile's
            // centre.
            if (road) mesh(lane, Color::white(), {0, 0.1f, 0}, &t);
        }
    // Two rings of decorations around the board.
    auto bush = Mesh::sphere(0.3f, 6, 10);
    auto tree = Mesh::cone(0.35f, 0.9f, 10);
    auto house = Mesh::extrudedPolygon(
        {{-0.35f, -0.3f}, {0.35f, -0.3f}, {0.35f, 0.1f}, {0, 0.4f}, {-0.35f, 0.1f}}, 0.5f);
    auto silo = Mesh::cylinder(0.3f, 0.8f, 14);
    for (int ring = 0; ring < 2; ++ring) {
        int r = 5 + ring;
        for (int i = -r; i <= r; ++i)
            for (int j = -r; j <= r; ++j) {
                // Keeps just the border of the square: 40 places for r = 5 and 48 for r = 6. With
                // the ground, 49 tiles and 16 marks that makes 154 meshes.
                if (std::max(std::abs(i), std::abs(j)) != r) continue;
                // Adding 100 keeps the sum positive, since % on a negative number gives a negative
                // result in C++. The lowest case, i = j = -6, gives 40. For i = j = -5 the sum is
                // 50, and 50 % 4 = 2 picks a house.
                int kind = (i * 7 + j * 3 + 100) % 4;
                auto& m = kind == 0 ? bush : kind == 1 ? tree : kind == 2 ? house : silo;
                // A spacing of 0.8 puts the rings 4.0 and 4.8 from the centre, beyond the outer
                // tiles, which end at 3.46.
                mesh(m, kind == 2 ? Color::rgb(0xe8c07a) : Color::rgb(0x3f7d3a), {i * 0.8f, 0.3f, j * 0.8f});
            }
    }
    auto& smoke = SceneObject::create("Smoke").addComponent<engine::ParticleSystem>();
    smoke.rateOverTime = 20;
    // Two seconds are run in advance at 20 particles a second, so smoke is already in the air at
    // the first measured frame.
    smoke.simulate(2.0f);

    // The level HUD: title, move bar with stars, four buttons, an explanation panel.
    SceneObject& canvas = SceneObject::create("Canvas");
    canvas.addComponent<engine::Canvas>();
    auto& top = panel(canvas, {0.5f, 1}, {0, -80}, {1040, 140}, Color::rgb(0x004c97));
    text(top.object(), "Level 7", 64).color = Color::white();
    auto& bar = panel(canvas, {0.5f, 1}, {0, -240}, {900, 80}, Color::rgb(0xfff6e6));
    for (int i = 0; i < 3; ++i) {
        auto& star =
            panel(bar.object(), {0.5f, 0.5f}, {-200.0f + 200 * i, 0}, {70, 70}, Color::rgb(0xf5c542));
        // The first two stars are on and the third off, so both toggle states are drawn.
        star.object().addComponent<engine::Toggle>().setIsOn(i < 2);
    }
    const char* labels[4] = {"Undo", "Restart", "Pause", "Help"};
    for (int i = 0; i < 4; ++i) {
        // Centres lie at -390, -130, 130 and 390. At 230 wide, the buttons have gaps of 30.
        auto& b = panel(canvas, {0.5f, 0}, {-390.0f + 260 * i, 80}, {230, 130}, Color::rgb(0xf08a24));
        b.object().addComponent<engine::Button>();
        text(b.object(), labels[i], 44).color = Color::white();
    }
    auto& info = panel(canvas, {0.5f, 0}, {0, 420}, {1000, 300}, Color::rgb(0xfff6e6).withAlpha(0.95f));
    auto& rich = engine::RectTransform::create("Info", &info.object()).stretch({30, 20, 30, 20});
    auto& rt = rich.object().addComponent<engine::RichText>();
    rt.text =
        "<b>Biomethane</b> comes from farm waste: a <color=#2e7d32>digester</color> turns it into gas "
        "for homes and trucks. Connect the road from the farm to the plant!";
    rt.fontSize = 40;
}

struct Raster : ferlow::bench::OffscreenFrames {
    Raster(int, int) {}
    engine::FrameStats frame(int w, int h) { return draw(w, h); }
};

void BM_LevelFrame(benchmark::State& state) {
    const int w = 1080, h = 1920;
    engine::HeadlessApp app({w, h});
    buildLevel();
    app.step();
    Raster raster(w, h);
    engine::FrameStats stats;
    for (auto _ : state) {
        // The step is timed with the drawing, so the result covers a frame's update as well as its
        // rendering.
        app.step();
        stats = raster.frame(w, h);
    }
    state.counters["meshes"] = gMeshes;
    // These figures describe the last frame drawn, not a mean over the run.
    state.counters["triangles"] = static_cast<double>(raster.renderer->lastStats().triangles);
    state.counters["draw_calls"] = static_cast<double>(raster.renderer->lastStats().drawCalls);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond);

void BM_LevelFrameBuildOnly(benchmark::State& state) {
    engine::HeadlessApp app({1080, 1920});
    buildLevel();
    app.step();
    engine::Frame frame;
    for (auto _ : state) {
        app.step();
        // Nothing is drawn here, so the gap between this result and BM_LevelFrame is roughly the
        // cost of drawing.
        benchmark::DoNotOptimize(engine::FrameRenderer::build(frame, 1080, 1920));
    }
}
BENCHMARK(BM_LevelFrameBuildOnly)->Unit(benchmark::kMillisecond);

void BM_GalleryFrame(benchmark::State& state) {
    engine::HeadlessApp app({540, 960});
    engine::SceneManager::instance().addToBuildList("Gallery", engine::buildGalleryScene);
    app.start();
    app.step();
    Raster raster(540, 960);
    for (auto _ : state) {
        app.step();
        raster.frame(540, 960);
    }
}
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond);

// Adds user and system time for the whole process, so work on other threads, such as a software
// renderer's, is included. The absolute value means little here; callers subtract two readings.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec * 1e-6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec * 1e-6;
}

void BM_GalleryWindowIdle(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    // An unset variable and an empty one both count as no display, and the benchmark is reported
    // as skipped with a reason.
    if (!display || !*display) {
        state.SkipWithError("no display: run under xvfb-run to measure the window");
        return;
    }
    // Scenes registered earlier in the process would still be in the shared list, so it is emptied
    // before the gallery is added.
    engine::SceneManager::instance().clearBuildList();
    engine::SceneManager::instance().addToBuildList("Gallery", engine::buildGalleryScene);
    engine::Application app(std::make_unique<engine::SdlPlatform>(540, 960));
    std::string error;
    if (!app.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Half a second's worth of frames passes before the clocks start, which keeps start-up work
    // out of the share.
    app.run(30);  // settle
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        double c0 = cpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        app.run(120);  // two seconds at 60 FPS
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += cpuSeconds() - c0;
    }
    // With 0.1 s of processor time over 2 s of wall time this gives 0.05, or 5% of a core. Several
    // busy threads can push it above 1.
    state.counters["cpu_share_of_one_core"] = cpu / wall;
    state.counters["fps"] = 120.0 * state.iterations() / wall;
}
// The loop mostly waits for the next frame, so real time is reported instead of processor time.
// The count is fixed at two, about four seconds in all, because the library would otherwise choose
// the number of repeats itself.
BENCHMARK(BM_GalleryWindowIdle)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
