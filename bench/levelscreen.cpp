// The level screen's frame cost in the GPU renderer (off screen, llvmpipe) at 1080 × 1920, and
// the memory a whole autoplayed level takes.
//
//   Mid-play 7x7: the last Efficienza level (7 × 7, snow falling) in play after the loader and
//     the opening, with its city around it, the HUD and the zoomed-out view that shows the whole
//     board, at 1080 × 1920 and 540 × 960: one frame's update, the frame's build and the GPU
//     drawing it, beside its synthetic floor (bench/floor).
//   Nothing changed: the same frame when the window has nothing new to show.
//   Scene build: loading the level scene up to its first frame.
//   Roads closing: the largest roads level while its car drives the route (blocks landed,
//     ground sinking, the vehicle moving): the same measure, frame by frame.
//   Peak memory: `ferlow --level 23 --autoplay --headless` in a child process (the developer
//     entry's own code path), its peak resident size read from the kernel.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include "OffscreenFrames.hpp"
#include "app/LevelEntry.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/FrameRenderer.hpp"
#include "engine/render/FrameSignature.hpp"
#include "engine/tween/Tween.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/level/GameController.hpp"
#include "game/level/LevelAutoplay.hpp"
#include "game/level/LevelPlayerScene.hpp"
#include "game/level/SequencedLevelPlayer.hpp"
#include "game/level/scenery/DecorativeScenes.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/ui/SceneNames.hpp"

namespace {

using namespace ferlow;

constexpr int kW = 1080, kH = 1920;

struct Raster : ferlow::bench::OffscreenFrames {
    engine::FrameStats frame() { return draw(kW, kH); }
};

GameController& controller() {
    return *engine::SceneObject::find(GameController::OBJECT_NAME)->component<GameController>();
}

// The level scene with level `level`, without its dialogues, ready to play.
void openLevel(engine::HeadlessApp& app, int level) {
    engine::Log::setEnabled(false);
    auto& scenes = engine::SceneManager::instance();
    scenes.clearBuildList();
    scenes.addToBuildList(Constants::SCENE_NAME_LEVEL_PLAYER, LevelPlayerScene::build);
    registerDecorativeScenes();
    if (!Service::IsInstantiated()) Service::CreateInstance("en");
    GameState& gs = PersistenceManager::instance().getGameState();
    gs.currentPlayLevel = level;
    gs.tutorialGameRoadsSeen = gs.tutorialGamePipesSeen = gs.tutorialGameNeonSeen = true;
    SoundManager::instance();
    app.start();
    auto view = controller().view();
    view.dramaticDialogueController.reset();
    controller().setView(std::move(view));
    app.runUntil([] { return controller().uiEnabled; });
    app.runUntil([] { return !engine::Tween::isTweening(controller().activeLevelPlayer->object()); });
}

void report(benchmark::State& state, const engine::FrameStats& stats, const Raster& raster) {
    state.counters["triangles"] = static_cast<double>(raster.renderer->lastStats().triangles);
    state.counters["renderers"] = static_cast<double>(stats.renderers);
    state.counters["draw_calls"] = static_cast<double>(raster.renderer->lastStats().drawCalls);
}

// The last Efficienza level zoomed out to its whole board, once the loader has gone and the
// opening zoom is over.
void openMidPlay(engine::HeadlessApp& app) {
    openLevel(app, 23);
    auto* player = dynamic_cast<SequencedLevelPlayer*>(controller().activeLevelPlayer.get());
    player->UpdateOrthographicCameraSize(player->saveOrthosize);
    app.runFor(5.0);
}

// Each frame is followed by its floor, a synthetic frame of the same triangles and draw calls
// (bench/floor), so both see the same load: the time is the game's frame, floor_ms the floor's
// and ratio the one to the other; cpu_ms and floor_cpu_ms are the CPU the whole process spent on
// each (the rasteriser's threads with the main one), which a busy machine disturbs less.
void BM_LevelScreen_MidPlay7x7(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    using ferlow::bench::processCpuMs;
    const glm::ivec2 size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine::HeadlessApp app(size);
    openMidPlay(app);
    Raster raster;
    engine::FrameStats stats = raster.draw(size.x, size.y);
    const engine::GpuStats drawn = raster.renderer->lastStats();
    ferlow::bench::SyntheticFrame floor(size.x, size.y, drawn.triangles, drawn.drawCalls);
    floor.draw();
    Clock::duration game{}, floorTime{};
    double gameCpu = 0, floorCpu = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuStart = processCpuMs();
        app.step();
        stats = raster.draw(size.x, size.y);
        const auto drawnAt = Clock::now();
        const double cpuDrawn = processCpuMs();
        floor.draw();
        floorTime += Clock::now() - drawnAt;
        floorCpu += processCpuMs() - cpuDrawn;
        game += drawnAt - start;
        gameCpu += cpuDrawn - cpuStart;
        state.SetIterationTime(std::chrono::duration<double>(drawnAt - start).count());
    }
    report(state, stats, raster);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floorTime).count() / frames;
    state.counters["ratio"] = std::chrono::duration<double>(game) / std::chrono::duration<double>(floorTime);
    state.counters["cpu_ms"] = gameCpu / frames;
    state.counters["floor_cpu_ms"] = floorCpu / frames;
}
BENCHMARK(BM_LevelScreen_MidPlay7x7)
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What a window at rest pays for a frame: the update, the frame's build and its signature, which
// matches the one on screen, so nothing is drawn.
void BM_LevelScreen_NothingChanged(benchmark::State& state) {
    engine::HeadlessApp app({kW, kH});
    openMidPlay(app);
    engine::Frame frame;
    for (auto _ : state) {
        app.step();
        engine::FrameRenderer::build(frame, kW, kH);
        benchmark::DoNotOptimize(engine::frameSignature(frame));
    }
}
BENCHMARK(BM_LevelScreen_NothingChanged)->Unit(benchmark::kMillisecond);

// Loading the level scene (its board, blocks, scenery and HUD), from the build list to the
// first frame that can be drawn.
void BM_LevelScreen_SceneBuild(benchmark::State& state) {
    engine::Log::setEnabled(false);
    if (!Service::IsInstantiated()) Service::CreateInstance("en");
    for (auto _ : state) {
        state.PauseTiming();
        {
            engine::HeadlessApp app({kW, kH});
            auto& scenes = engine::SceneManager::instance();
            scenes.clearBuildList();
            scenes.addToBuildList(Constants::SCENE_NAME_LEVEL_PLAYER, LevelPlayerScene::build);
            registerDecorativeScenes();
            GameState& gs = PersistenceManager::instance().getGameState();
            gs.currentPlayLevel = 23;
            gs.tutorialGameRoadsSeen = gs.tutorialGamePipesSeen = gs.tutorialGameNeonSeen = true;
            state.ResumeTiming();
            app.start();
            app.step();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelScreen_SceneBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LevelScreen_RoadsClosing(benchmark::State& state) {
    engine::HeadlessApp app({kW, kH});
    openLevel(app, 21);  // 7 × 6, the car
    auto& play = engine::SceneObject::create("Autoplay").addComponent<LevelAutoplay>();
    (void)play;
    app.runUntil([] { return !controller().uiEnabled; });
    app.runFor(2.0);  // camera back and blocks down: from here the ground sinks and the car drives
    Raster raster;
    engine::FrameStats stats;
    for (auto _ : state) {
        app.step();
        stats = raster.frame();
    }
    report(state, stats, raster);
}
// Four seconds of the sequence, frame by frame.
BENCHMARK(BM_LevelScreen_RoadsClosing)->Unit(benchmark::kMillisecond)->Iterations(240);

void BM_LevelScreen_AutoplayPeakMemory(benchmark::State& state) {
    long peakKb = 0;
    int exitCode = -1;
    for (auto _ : state) {
        pid_t child = fork();
        if (child == 0) {
            int code = 1;
            {
                engine::HeadlessApp app;
                if (prepareLevelEntry(app.app(), 23, true) == 0 && app.start()) code = app.app().run(200000);
            }
            _exit(code);
        }
        int status = 0;
        struct rusage usage {};
        wait4(child, &status, 0, &usage);
        peakKb = usage.ru_maxrss;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
    state.counters["exit_code"] = exitCode;
}
BENCHMARK(BM_LevelScreen_AutoplayPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
