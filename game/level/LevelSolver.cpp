/*
 * Searches the level state for a connected route and keeps a record of the search. PathWalk does
 * the walking and reports each event to the Recorder, which turns it into entries in the solver's
 * two lists. Cells are tested in the state but recorded from the grid, so the two must agree.
 */
#include "game/level/LevelSolver.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "game/level/LevelPlayer.hpp"
#include "game/puzzle/DebugSwitch.hpp"

namespace ferlow {

// Only references are kept, so the level must outlive its solver.
LevelSolver::LevelSolver(LevelPlayer& level) : state_(level.session.state()), grid_(level.grid) {}

// Turns the walk's events into the two lists.
struct LevelSolver::Recorder {
    LevelSolver& solver;
    void enter(int x, int y) {
        const Element& e = solver.grid_.getGridElement(x, y);
        if (Constants::debugEnabled && e.block) e.block->logState("type=" + elementTypeName(e.type));
        solver.winningpath.emplace_back(e, x, y);
    }
    // Backing out of a cell drops it from the trail; walkpath keeps its entries.
    void leave() { solver.winningpath.pop_back(); }
    void pair(int x, int y, int d) {
        using namespace connectors;
        solver.walkpath.emplace_back(solver.grid_.getGridElement(x, y), d == Up, d == Right, d == Down,
                                     d == Left);
    }
    void repeat(int, int, int) {
        if (Constants::debugEnabled) engine::Log::info("    loopcheck failed");
    }
};

bool LevelSolver::isSolved() {
    walkpath = {};
    winningpath = {};
    // Called once per solve, not once per START, so pairs entered from one START still count as
    // entered for the next.
    walk_.begin(state_);
    Recorder recorder{*this};
    for (int32_t x = 0; x < state_.width(); ++x)
        for (int32_t y = 0; y < state_.height(); ++y) {
            if (state_.type(x, y) != ElementType::START) continue;
            const std::string at = "[" + std::to_string(x) + "," + std::to_string(y) + "]";
            if (Constants::debugEnabled) engine::Log::info("Solver starting from " + at);
            const bool solved = walk_.walkFrom(state_, recorder, x, y);
            if (Constants::debugEnabled)
                engine::Log::info("Solved from " + at + ": " + (solved ? "True" : "False"));
            if (solved) return true;
        }
    return false;
}

bool LevelSolver::hasValidPath(int32_t x, int32_t y) {
    if (!valid(x, y)) return false;
    Recorder recorder{*this};
    return walk_.walkFrom(state_, recorder, x, y);
}

}  // namespace ferlow
