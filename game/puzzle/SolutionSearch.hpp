#pragma once
// Finds a shortest sequence of player moves that solves a level: taps (one right turn of a
// movable grid block) in tap levels, exchanges of two movable blocks (grid or strip) in swap
// levels. The level checker reports it, and the developer autoplay presses it.
//
// Any solved grid holds a simple route from a START to an END whose cells all open towards
// their neighbours on the route, so both searches run over simple routes:
//  - taps: each route cell costs the right turns that open its two route sides. A shortest-path
//    search over (cell, entry side) gives the exact minimum unless its best walk crosses a cell
//    twice; then a branch-and-bound over simple routes, guided by those distances, decides.
//  - swaps: a route's cost is the fewest exchanges that bring a fitting block into every route
//    cell. Routes are enumerated best first with a bound of half the misfits still to come (one
//    exchange fixes at most two cells); each route's exact cost comes from a small search over
//    which block feeds which cell, where a ring of misfits that feed each other saves one
//    exchange.
// A node budget keeps the search finite on large levels: past it the best sequence found is
// returned and marked not proven.
#include <cstdint>
#include <string>
#include <vector>

#include "game/puzzle/LevelState.hpp"

namespace ferlow {

struct SearchLimits {
    int64_t maxNodes = 50'000'000;
};

struct SearchResult {
    bool solvable = false;
    bool exact = false;  // no shorter sequence exists
    std::vector<Move> moves;
    std::vector<LevelState::Cell> route;  // the solver's trail after the moves
    std::string error;
    int64_t nodes = 0;
};

class SolutionSearch {
public:
    static SearchResult shortest(const LevelState& state, const SearchLimits& limits = {});
};

}  // namespace ferlow
