// The puzzle core's costs: the solver after every move on each shipped level (the game's grid of
// scene objects), the level checker's shortest-solution search on each, and loading plus solving
// synthetic levels of 10x10, 100x100 and 1000x1000 cells holding one winding route, which should
// grow linearly with the cells.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "game/level/BlockPrefabs.hpp"
#include "game/level/LevelPlayer.hpp"
#include "game/level/LevelSolver.hpp"
#include "game/puzzle/Connectors.hpp"
#include "game/puzzle/LevelFile.hpp"
#include "game/puzzle/LevelState.hpp"
#include "game/puzzle/SolutionSearch.hpp"

namespace {
using namespace ferlow;
using namespace ferlow::connectors;

// Times the puzzle code on two sources of levels. The synthetic ones come from windingLevel, which
// writes level text out of cellToken's pieces; the benchmarks feed that text to LevelFile and
// LevelState, or to a LevelPlayer in a headless app. The shipped ones are read from this folder by
// shippedLevels, and kRegistered turns each into benchmarks that run solveShipped or
// searchShipped. The solving benchmarks also check the answer and report an error when it is not
// the expected one. This path must stay above kRegistered, whose initialiser already reads the
// folder.
const std::filesystem::path kLevels = std::filesystem::path(FERLOW_SOURCE_DIR) / "assets" / "Levels";

// Binary mode keeps the line endings as they are on disk. A file that can't be opened gives an
// empty string, not an error.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Finds the rotation by trial: k counts the right turns made from the type's shape at zero until
// its open sides equal `open`. A shape that looks the same after half a turn matches at two values
// of k, and the smaller one is written.
std::string cellToken(ElementType type, Mask open) {
    Mask m = shapeAtZero(type);
    for (int k = 0; k < 4; ++k, m = rotateRight(m))
        if (m == open) return elementTypeName(type) + ":" + std::to_string(k);
    // No rotation gives these open sides, so the name goes out without a suffix.
    return elementTypeName(type);
}

// One route through every cell: down the even columns, up the odd ones (n even).
std::string windingLevel(int n) {
    const std::string v = cellToken(ElementType::STRAIGHT, UpBit | DownBit);
    const std::string leftDown = cellToken(ElementType::CURVE, LeftBit | DownBit),
                      upRight = cellToken(ElementType::CURVE, UpBit | RightBit);
    const std::string leftUp = cellToken(ElementType::CURVE, LeftBit | UpBit),
                      downRight = cellToken(ElementType::CURVE, DownBit | RightBit);
    const std::string start = cellToken(ElementType::START, DownBit),
                      end = cellToken(ElementType::END, DownBit);
    std::string text = std::to_string(n) + "\n" + std::to_string(n) + "\n0\n";
    for (int y = 0; y < n; ++y) {
        // For n = 4 the route starts at (0,0), goes down to (0,3), crosses to (1,3), climbs to
        // (1,0), crosses to (2,0), goes down to (2,3), crosses to (3,3) and ends at (3,0): all 16
        // cells. The end piece opens downwards, so the last column has to be one that climbs,
        // which is why n must be even; with n = 3 the last column would be entered from its left
        // at the top, where the end piece has no opening.
        for (int x = 0; x < n; ++x) {
            const std::string* c = &v;
            if (x == 0 && y == 0)
                c = &start;
            else if (x == n - 1 && y == 0)
                c = &end;
            else if (x % 2 == 0)
                c = y == 0 ? &leftDown : y == n - 1 ? &upRight : &v;
            else
                c = y == 0 ? &downRight : y == n - 1 ? &leftUp : &v;
            if (x) text += ' ';
            text += *c;
        }
        text += '\n';
    }
    return text;
}

// Read the text, make the board, walk it: what loading and the first solve cost.
void BM_LoadAndSolveWinding(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    const std::string text = windingLevel(n);
    for (auto _ : st) {
        auto loaded = LevelFile::parse(text);
        LevelState board = LevelState::fromLevel(loaded.level());
        std::vector<LevelState::Cell> route;
        if (!board.solve(&route)) st.SkipWithError("not solved");
        benchmark::DoNotOptimize(route.data());
    }
    st.SetItemsProcessed(st.iterations() * n * n);
    // The complexity fit runs over cells, not the side: 100, 10,000 and 1,000,000 for the three
    // arguments. Passing n instead would make linear work look quadratic.
    st.SetComplexityN(static_cast<int64_t>(n) * n);
}
BENCHMARK(BM_LoadAndSolveWinding)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The same split: only the walk, on a board already made.
void BM_SolveWinding(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    // Parsing and building happen once, before the loop, so the difference from
    // BM_LoadAndSolveWinding is the cost of loading.
    const LevelState board = LevelState::fromLevel(LevelFile::parse(windingLevel(n)).level());
    std::vector<LevelState::Cell> route;
    for (auto _ : st) {
        if (!board.solve(&route)) st.SkipWithError("not solved");
        benchmark::DoNotOptimize(route.data());
    }
    st.SetItemsProcessed(st.iterations() * n * n);
    st.SetComplexityN(static_cast<int64_t>(n) * n);
}
BENCHMARK(BM_SolveWinding)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The game's own path on 10x10 and 100x100: blocks as scene objects, then LevelSolver.
void BM_GameLoadAndSolveWinding(benchmark::State& st) {
    engine::Log::setEnabled(false);
    engine::HeadlessApp app;
    const int n = static_cast<int>(st.range(0));
    const std::string text = windingLevel(n);
    auto& level = engine::SceneObject::create("Level");
    auto& player = level.addComponent<LevelPlayer>();
    LevelPlayer::View view;
    view.prototypes = BlockPrefabs::prototypes(BlockPrefabs::ModelBuilder{});  // logic only, no pictures
    player.setView(std::move(view));
    for (auto _ : st) {
        if (!player.FromText(text, "winding")) st.SkipWithError("not loaded");
        LevelSolver solver(player);
        if (!solver.isSolved()) st.SkipWithError("not solved");
        // The clean-up frame is kept out of the time but has to run in each pass, or the blocks of
        // earlier passes would pile up in the scene.
        st.PauseTiming();
        app.step();  // the old blocks go at the end of the frame
        st.ResumeTiming();
    }
    st.SetItemsProcessed(st.iterations() * n * n);
}
BENCHMARK(BM_GameLoadAndSolveWinding)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The solve after a move on each shipped level, once solved (the move that wins) and as loaded.
struct Shipped {
    std::string name;
    std::string text;
};

std::vector<Shipped> shippedLevels() {
    std::vector<Shipped> out;
    for (const auto& e : std::filesystem::directory_iterator(kLevels))
        if (e.path().extension() == ".lvl") out.push_back({e.path().stem().string(), readFile(e.path())});
    // Directory order is unspecified, so sorting keeps the benchmarks in the same order from run
    // to run. Names compare as text: "Level10" would come before "Level2".
    std::sort(out.begin(), out.end(), [](const Shipped& a, const Shipped& b) { return a.name < b.name; });
    return out;
}

void solveShipped(benchmark::State& st, const Shipped& level, bool solved) {
    engine::Log::setEnabled(false);
    engine::HeadlessApp app;
    auto& object = engine::SceneObject::create("Level");
    auto& player = object.addComponent<LevelPlayer>();
    LevelPlayer::View view;
    view.prototypes = BlockPrefabs::prototypes(BlockPrefabs::ModelBuilder{});
    player.setView(std::move(view));
    if (!player.FromText(level.text, level.name)) {
        st.SkipWithError("not loaded");
        return;
    }
    // The moves are searched on a separate LevelState made from the same text as the player's
    // board, so they fit when played through the session. All this comes before the timed loop,
    // which then repeats the solve on an unchanging board.
    if (solved) {
        const SearchResult found =
            SolutionSearch::shortest(LevelState::fromLevel(LevelFile::parse(level.text).level()));
        for (const Move& m : found.moves) player.session.play(m);
    }
    LevelSolver solver(player);
    for (auto _ : st) benchmark::DoNotOptimize(solver.isSolved());
    // Checks both variants: the played board must be solved and the freshly loaded one must not
    // be. A search that came back without a solution would show up here too.
    if (solver.isSolved() != solved) st.SkipWithError("unexpected answer");
}

void searchShipped(benchmark::State& st, const Shipped& level) {
    const LevelState board = LevelState::fromLevel(LevelFile::parse(level.text).level());
    int64_t nodes = 0;
    for (auto _ : st) {
        SearchResult r = SolutionSearch::shortest(board);
        // Overwritten, not summed, so the counter gives the nodes of one search however many
        // passes run.
        nodes = r.nodes;
        benchmark::DoNotOptimize(r.moves.data());
    }
    st.counters["nodes"] = static_cast<double>(nodes);
}

// Initialising this constant is what registers the benchmarks, as their number depends on the
// files found. The folder must exist by then, because directory_iterator throws if it can't open
// it.
const bool kRegistered = [] {
    for (const auto& level : shippedLevels()) {
        // Each lambda captures its level by value: the vector is gone after this loop, long before
        // the benchmarks run.
        benchmark::RegisterBenchmark(("BM_SolveShipped/solved/" + level.name).c_str(),
                                     [level](benchmark::State& st) { solveShipped(st, level, true); });
        benchmark::RegisterBenchmark(("BM_SolveShipped/asLoaded/" + level.name).c_str(),
                                     [level](benchmark::State& st) { solveShipped(st, level, false); });
        benchmark::RegisterBenchmark(("BM_ShortestSolution/" + level.name).c_str(),
                                     [level](benchmark::State& st) { searchShipped(st, level); })
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
