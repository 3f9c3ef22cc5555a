// The scenery's cost: generating the decorations around a 7 × 7 grid, building one frame of the
// decorated land (projection and sorting, what every frame pays), and rasterising it in the
// software renderer at the phone's 1080 × 1920.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/FrameRenderer.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Screenshot.hpp"
#include "engine/resources/Resources.hpp"
#include "game/level/scenery/Autogen.hpp"
#include "game/level/scenery/DecorativeScenes.hpp"

namespace {

using namespace engine;
using namespace ferlow;

struct Grid7 {
    struct Cell {
        ElementType type;
    };
    int getGridWidth() const { return 7; }
    int getGridHeight() const { return 7; }
    // A few empty cells, as the levels have.
    Cell getGridElement(int x, int y) const {
        return {(x * 3 + y) % 5 == 0 ? ElementType::VOID : ElementType::STRAIGHT};
    }
};

// The level scene's scenery view: camera pitched 55°, fitted to a 7-wide grid.
void sceneryView() {
    SceneObject& camObj = SceneObject::create("CameraScenery");
    Camera& cam = camObj.addComponent<Camera>();
    cam.orthographic = true;
    cam.cullingMask = 1u << DecorativeScenes::SCENERY_LAYER;
    cam.orthographicSize = 8.4f / (1080.0f / 1920.0f) * 0.5f;
    camObj.transform().setRotation(Transform::euler({55, 0, 0}));
    camObj.transform().setPosition(glm::vec3(3, 0.5f, 3) - camObj.transform().forward() * 40.0f);
    SceneObject::create("Sun").addComponent<Light>();
}

// A decorative scene loaded and generated around the grid, the board risen.
Autogen* decorate(HeadlessApp& app, const char* scene) {
    SceneManager::instance().addToBuildList("View", []() { sceneryView(); });
    registerDecorativeScenes();
    app.start();
    SceneManager::instance().loadSceneAdditive(scene);
    app.step();
    Autogen* a = SceneObject::find("Level Overlay")->component<Autogen>();
    a->random.seed(3);
    a->Autogenerate(Grid7{}, glm::vec3(0.0f));
    SceneObject::find("Level Overlay 2")->transform().setPosition({0, 0, 0});
    app.step();
    return a;
}

void BM_AutogenerateSevenBySeven(benchmark::State& state) {
    HeadlessApp app;
    Autogen* a = decorate(app, "Level20");
    for (auto _ : state) {
        a->Autogenerate(Grid7{}, glm::vec3(0.0f));
        state.PauseTiming();
        app.step();  // the old set goes at the end of the frame
        state.ResumeTiming();
    }
    state.counters["decorations"] = static_cast<double>(a->object().childCount());
}
BENCHMARK(BM_AutogenerateSevenBySeven)->Unit(benchmark::kMillisecond);

void BM_SceneryFrameBuild(benchmark::State& state) {
    HeadlessApp app({1080, 1920});
    decorate(app, state.range(0) ? "Level20" : "Level5");
    Frame frame;
    FrameStats stats;
    for (auto _ : state) {
        stats = FrameRenderer::build(frame, 1080, 1920);
        benchmark::DoNotOptimize(frame.passes.data());
    }
    state.counters["renderers"] = static_cast<double>(stats.renderers);
    state.counters["primitives"] = static_cast<double>(stats.primitives);
}
BENCHMARK(BM_SceneryFrameBuild)->Arg(0)->Arg(1)->ArgName("urban")->Unit(benchmark::kMillisecond);

void BM_SceneryRasterised(benchmark::State& state) {
    HeadlessApp app({1080, 1920});
    decorate(app, "Level20");
    const auto path = std::filesystem::temp_directory_path() / "ferlow-bench-scenery.png";
    for (auto _ : state) benchmark::DoNotOptimize(writeScreenshot(path.string(), 1080, 1920));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SceneryRasterised)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
