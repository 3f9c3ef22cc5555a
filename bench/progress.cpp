// Saving and loading a full progress record: every level won, every flag set.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/GameState.hpp"
#include "game/puzzle/GameStateJson.hpp"

namespace {

ferlow::GameState fullRecord() {
    ferlow::GameState s;
    s.tutorialWelcomeSeen = s.tutorialWorld0Seen = s.tutorialWorld1Seen = s.korvelInfoSeen = s.IsRegistered =
        true;
    for (ferlow::LevelId level : ferlow::LevelId::all()) s.setLevelStars(level.key(), 4);
    for (const auto& [key, stars] : s.levelStars) s.levelScores.set(key, 1000 + stars);
    s.Player = {"3f2a9c0d8e7b6a5f4e3d2c1b0a9f8e7d6c5b4a39", "Nickname42", 123456};
    return s;
}

// Packing the tables and writing the JSON text: what every save does before the store.
void BM_WriteFullRecord(benchmark::State& st) {
    ferlow::GameState s = fullRecord();
    for (auto _ : st) {
        s.beforeWrite();
        std::string text = ferlow::GameStateJson::write(s);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WriteFullRecord);

// Reading the text and unpacking the tables: what the start-up load does after the store.
void BM_ReadFullRecord(benchmark::State& st) {
    ferlow::GameState s = fullRecord();
    s.beforeWrite();
    const std::string text = ferlow::GameStateJson::write(s);
    for (auto _ : st) {
        auto read = ferlow::GameStateJson::read(text);
        read.state->afterLoad();
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_ReadFullRecord);

// A whole save through the preference store: text, temporary file, flush to disk, rename.
void BM_SynchronizeToDisk(benchmark::State& st) {
    engine::Log::setEnabled(false);
    engine::HeadlessApp app;
    ferlow::PersistenceManager& pm = ferlow::PersistenceManager::instance();
    pm.state = fullRecord();
    for (auto _ : st) pm.Synchronize();
    engine::Log::setEnabled(true);
}
BENCHMARK(BM_SynchronizeToDisk)->Unit(benchmark::kMicrosecond);

// The start-up load from the store.
void BM_LoadFromStore(benchmark::State& st) {
    engine::Log::setEnabled(false);
    engine::HeadlessApp app;
    ferlow::PersistenceManager& pm = ferlow::PersistenceManager::instance();
    pm.state = fullRecord();
    pm.Synchronize();
    for (auto _ : st) {
        ferlow::GameState loaded = pm.loadGameState();
        benchmark::DoNotOptimize(loaded);
    }
    engine::Log::setEnabled(true);
}
BENCHMARK(BM_LoadFromStore);

}  // namespace
