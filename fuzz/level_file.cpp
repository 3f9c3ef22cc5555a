// Fuzz target for the level file reader: any bytes either load or give a line and a reason,
// never a crash or a hang. A level that loads is also written back and read again (the same
// level), and walked by the solver.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/puzzle/LevelFile.hpp"
#include "game/puzzle/LevelState.hpp"
#include "game/puzzle/SolutionSearch.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ferlow;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto loaded = LevelFile::parse(text);
    if (!loaded) {
        const auto& e = loaded.error();
        if (e.line < 1 || e.reason.empty()) std::abort();
        return 0;
    }
    const LevelFile& level = loaded.level();
    if (level.rows < 1 || level.cols < 1 ||
        level.cells.size() != static_cast<size_t>(level.rows) * static_cast<size_t>(level.cols))
        std::abort();
    auto again = LevelFile::parse(level.toText());
    if (!again || again.level().cells != level.cells || again.level().strip != level.strip ||
        again.level().hasStrip != level.hasStrip || again.level().par != level.par)
        std::abort();
    const LevelState board = LevelState::fromLevel(level);
    std::vector<LevelState::Cell> route;
    board.solve(&route);
    // A small search budget keeps each input fast; its answer must still be a real solution.
    SearchLimits limits;
    limits.maxNodes = 20000;
    const SearchResult found = SolutionSearch::shortest(board, limits);
    if (found.solvable) {
        LevelState played = board;
        for (const auto& m : found.moves)
            if (!played.apply(m)) std::abort();
        if (!played.solve()) std::abort();
    }
    return 0;
}
