// Heap allocations per frame, counted by a replaced global operator new in this program.
//
//   In play, idle: the last Efficienza level (7 × 7, snow falling) open and waiting for the
//     player's move, as `ferlow --level 23` shows it: one frame's update (game code, tasks,
//     tweens, UI, text) and, apart, the frame the renderer builds from the scene. Steady state: both
//     should be 0.
//   Autoplay: the same level played through to its result, frame by frame, in three stretches:
//     opening (the scene and its scenery built, the board set up: loading, counted in total),
//     moves (the player's moves and their tweens until the board is solved) and closing (the
//     winning sequence and the result), each per frame, and the whole level per frame. The
//     autoplayer's own planning counts with the moves.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/LevelEntry.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/FrameRenderer.hpp"
#include "engine/tween/Tween.hpp"
#include "game/level/GameController.hpp"
#include "game/level/LevelAutoplay.hpp"
#include "game/level/LevelPlayer.hpp"
#include "game/persistence/PersistenceManager.hpp"

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

// The replacements below pair malloc with free; GCC, seeing new inlined next to free, takes it
// for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace ferlow;

GameController* controller() {
    auto* object = engine::SceneObject::find(GameController::OBJECT_NAME);
    return object ? object->component<GameController>() : nullptr;
}

// The developer entry with level 23, its explanations already seen.
void startLevel(engine::HeadlessApp& app, bool autoplay) {
    engine::Log::setEnabled(false);
    GameState& gs = PersistenceManager::instance().getGameState();
    gs.tutorialGameRoadsSeen = gs.tutorialGamePipesSeen = gs.tutorialGameNeonSeen = true;
    prepareLevelEntry(app.app(), 23, autoplay);
    app.start();
}

void BM_FrameAllocations_InPlayIdle(benchmark::State& state) {
    {
        engine::HeadlessApp app({1080, 1920});
        startLevel(app, false);
        if (auto* dialogue = controller() ? controller()->view().dramaticDialogueController.get() : nullptr)
            engine::SceneObject::destroy(*dialogue);
        app.runUntil([] { return controller() && controller()->uiEnabled; }, 20000);
        app.runUntil([] { return !engine::Tween::isTweening(controller()->activeLevelPlayer->object()); },
                     20000);
        app.runFor(2.0);      // caches warm, pools at their size
        engine::Frame frame;  // the platform draws every frame into the one it keeps
        engine::FrameRenderer::build(frame, 1080, 1920);
        long long frames = 0, update = 0, draw = 0;
        for (auto _ : state) {
            const long long before = gAllocations.load();
            app.step();
            const long long stepped = gAllocations.load();
            engine::FrameRenderer::build(frame, 1080, 1920);
            update += stepped - before;
            draw += gAllocations.load() - stepped;
            ++frames;
        }
        state.counters["update_allocs_per_frame"] = static_cast<double>(update) / static_cast<double>(frames);
        state.counters["frame_build_allocs_per_frame"] =
            static_cast<double>(draw) / static_cast<double>(frames);
    }
    engine::SceneManager::instance().clearBuildList();
}
BENCHMARK(BM_FrameAllocations_InPlayIdle)->Unit(benchmark::kMicrosecond)->Iterations(600);

enum class Stretch { Opening, Moves, Closing };

Stretch stretchNow(Stretch last) {
    GameController* c = controller();
    LevelPlayer* player = c ? c->activeLevelPlayer.get() : nullptr;
    if (player && player->won()) return Stretch::Closing;
    if (player && c->uiEnabled) return Stretch::Moves;
    return last == Stretch::Opening ? Stretch::Opening : Stretch::Closing;
}

void BM_FrameAllocations_Autoplay(benchmark::State& state) {
    long long frames[3] = {}, allocations[3] = {};
    for (auto _ : state) {
        engine::HeadlessApp app({1080, 1920});
        startLevel(app, true);
        engine::Frame frame;
        Stretch stretch = Stretch::Opening;
        for (long long n = 0; !app.app().quitting() && n < 200000; ++n) {
            stretch = stretchNow(stretch);
            const long long before = gAllocations.load();
            app.step();
            engine::FrameRenderer::build(frame, 1080, 1920);
            allocations[static_cast<int>(stretch)] += gAllocations.load() - before;
            ++frames[static_cast<int>(stretch)];
        }
    }
    engine::SceneManager::instance().clearBuildList();
    auto perFrame = [&](Stretch s) {
        const int i = static_cast<int>(s);
        return frames[i] ? static_cast<double>(allocations[i]) / static_cast<double>(frames[i]) : 0.0;
    };
    const long long allFrames = frames[0] + frames[1] + frames[2];
    state.counters["opening_allocs"] = static_cast<double>(allocations[0]);
    state.counters["moves_allocs_per_frame"] = perFrame(Stretch::Moves);
    state.counters["closing_allocs_per_frame"] = perFrame(Stretch::Closing);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations[0] + allocations[1] + allocations[2]) /
        static_cast<double>(allFrames);
    state.counters["frames"] = static_cast<double>(allFrames);
}
BENCHMARK(BM_FrameAllocations_Autoplay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
