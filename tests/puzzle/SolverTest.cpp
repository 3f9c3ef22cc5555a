// The solver's walk and trail, on the game's grid and on the checker's board alike.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "game/puzzle/DebugSwitch.hpp"
#include "game/puzzle/LevelFile.hpp"
#include "game/puzzle/LevelState.hpp"
#include "tests/puzzle/PuzzleFixture.hpp"

namespace ferlow {
namespace {
using namespace connectors;
using testing::PuzzleFixture;
using testing::token;
using Trail = std::vector<LevelState::Cell>;

struct SolverCase {
    const char* name;
    std::vector<std::vector<std::string>> rows;
    bool solved;
    Trail trail;
    size_t pairs;  // entered (cell, direction) pairs, counted by hand (steps back into a cell count)
};

std::string levelText(const SolverCase& c) {
    std::string t = std::to_string(c.rows.size()) + "\n" + std::to_string(c.rows[0].size()) + "\n0\n";
    for (const auto& row : c.rows) {
        for (size_t x = 0; x < row.size(); ++x) t += (x ? " " : "") + row[x];
        t += "\n";
    }
    return t;
}

const std::string S = token(ElementType::START, RightBit);
const std::string E = token(ElementType::END, LeftBit);
const std::string H = token(ElementType::STRAIGHT, LeftBit | RightBit);
const std::string V = token(ElementType::STRAIGHT, UpBit | DownBit);
const std::string X = "BLOCK";
const std::string O = "VOID";

std::vector<SolverCase> cases() {
    return {
        {"a straight route", {{S, H, E}}, true, {{0, 0}, {1, 0}, {2, 0}}, 2},
        {"the END facing away", {{S, H, token(ElementType::END, UpBit)}}, false, {}, 2},
        {"a START beside an END", {{S, E}}, true, {{0, 0}, {1, 0}}, 1},
        // B, a junction open left, up and right, has a dead-end branch D above it: up is tried
        // before right, so the walk goes into D and comes back into B before it reaches the END.
        {"the junction detour",
         {{O, V, O}, {S, "T_JUNCTION", E}},
         true,
         {{0, 1}, {1, 1}, {1, 0}, {1, 1}, {2, 1}},
         4},
        // Columns first: the START in column 0, row 1 goes before the one in column 2, row 0.
        {"two STARTs, columns first",
         {{token(ElementType::END, RightBit), H, token(ElementType::START, LeftBit)}, {S, H, E}},
         true,
         {{0, 1}, {1, 1}, {2, 1}},
         2},
        // The first START dead-ends; the second is tried with the pairs the first entered kept.
        {"a failed START, then the next", {{S, H, X}, {S, H, E}}, true, {{0, 1}, {1, 1}, {2, 1}}, 4},
        // A ring of four blocks hung on the START: every pair of the ring is walked once.
        {"a closed ring",
         {{S, token(ElementType::T_JUNCTION, LeftBit | RightBit | DownBit),
           token(ElementType::CURVE, LeftBit | DownBit)},
          {O, token(ElementType::CURVE, UpBit | RightBit), token(ElementType::CURVE, UpBit | LeftBit)},
          {E, O, O}},
         false,
         {},
         10},
    };
}

TEST(BoardSolver, TrailsOfTheWalk) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        auto loaded = LevelFile::parse(levelText(c));
        ASSERT_TRUE(loaded) << loaded.error().message();
        Trail trail;
        EXPECT_EQ(LevelState::fromLevel(loaded.level()).solve(&trail), c.solved);
        EXPECT_EQ(trail, c.trail);
    }
}

class LevelSolverTest : public PuzzleFixture {};

TEST_F(LevelSolverTest, TheGameGridWalksTheSameTrails) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(player->FromText(levelText(c), c.name)) << player->loadError();
        LevelSolver solver(*player);
        EXPECT_EQ(solver.isSolved(), c.solved);
        Trail trail;
        for (const auto& step : solver.winningpath) {
            trail.emplace_back(step.x, step.y);
            EXPECT_EQ(step.element.block, player->grid.getGridElement(step.x, step.y).block);
        }
        EXPECT_EQ(trail, c.trail);
        EXPECT_EQ(solver.walkpath.size(), c.pairs);
        for (size_t i = 0; i < solver.walkpath.size(); ++i)
            for (size_t j = i + 1; j < solver.walkpath.size(); ++j)
                EXPECT_FALSE(solver.walkpath[i].match(solver.walkpath[j]));
    }
}

TEST_F(LevelSolverTest, PairsRecordTheDirectionOfTravel) {
    ASSERT_TRUE(player->FromText(levelText(cases()[3]), "detour"));
    LevelSolver solver(*player);
    ASSERT_TRUE(solver.isSolved());
    // B entered moving right, D moving up, B again moving down, the END moving right.
    const auto& w = solver.walkpath;
    ASSERT_EQ(w.size(), 4u);
    EXPECT_TRUE(w[0].connectorRight && !w[0].connectorUp);
    EXPECT_TRUE(w[1].connectorUp);
    EXPECT_TRUE(w[2].connectorDown);
    EXPECT_EQ(w[2].element, &player->grid.getGridElement(1, 1));
    EXPECT_TRUE(w[3].connectorRight);
}

TEST_F(LevelSolverTest, TheDebugSwitchLogsEachStart) {
    ASSERT_TRUE(player->FromText(levelText(cases()[5]), "two starts"));
    LevelSolver solver(*player);
    engine::LogCapture capture;
    Constants::debugEnabled = true;
    EXPECT_TRUE(solver.isSolved());
    Constants::debugEnabled = false;
    EXPECT_TRUE(capture.contains("Solver starting from [0,0]"));
    EXPECT_TRUE(capture.contains("Solved from [0,0]: False"));
    EXPECT_TRUE(capture.contains("Solved from [0,1]: True"));
    EXPECT_TRUE(capture.contains("    loopcheck failed"));
    capture.clear();
    EXPECT_TRUE(solver.isSolved());
    EXPECT_TRUE(capture.lines().empty());
}

// A million cells in one winding route: the walk keeps its own stack, so its depth is no limit.
TEST(BoardSolver, WalksAWindingRouteOfAMillionCells) {
    const int n = 1000;
    // Turns that give a block the wanted sides.
    auto cell = [](ElementType type, Mask open) {
        Mask m = shapeAtZero(type);
        int k = 0;
        while (m != open) m = rotateRight(m), ++k;
        return CellSpec{type, k};
    };
    const CellSpec v = cell(ElementType::STRAIGHT, UpBit | DownBit);
    const CellSpec leftDown = cell(ElementType::CURVE, LeftBit | DownBit),
                   upRight = cell(ElementType::CURVE, UpBit | RightBit);
    const CellSpec leftUp = cell(ElementType::CURVE, LeftBit | UpBit),
                   downRight = cell(ElementType::CURVE, DownBit | RightBit);
    LevelFile level;
    level.rows = level.cols = n;
    // Down the even columns, up the odd ones, turning at the bottom and the top rows.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            if (x == 0 && y == 0)
                level.cells.push_back(cell(ElementType::START, DownBit));
            else if (x == n - 1 && y == 0)
                level.cells.push_back(cell(ElementType::END, DownBit));
            else if (x % 2 == 0)
                level.cells.push_back(y == 0 ? leftDown : y == n - 1 ? upRight : v);
            else
                level.cells.push_back(y == 0 ? downRight : y == n - 1 ? leftUp : v);
        }
    Trail trail;
    ASSERT_TRUE(LevelState::fromLevel(level).solve(&trail));
    ASSERT_EQ(trail.size(), static_cast<size_t>(n) * n);
    EXPECT_EQ(trail.front(), (LevelState::Cell{0, 0}));
    EXPECT_EQ(trail[n], (LevelState::Cell{1, n - 1}));
    EXPECT_EQ(trail.back(), (LevelState::Cell{n - 1, 0}));
}

}  // namespace
}  // namespace ferlow
