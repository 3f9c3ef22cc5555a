#pragma once
// Decides after every move whether the level state holds a connected route from a START to an END, and
// records that route cell by cell for the closing scenes (the vehicle drives it, the pipes and
// the neon light follow it).
//
// The search is the depth-first walk of PathWalk: it keeps its own stack (a grid of any size
// costs no stack depth) and remembers entered (cell, direction) pairs as bits per cell. The
// route it records is the walk's own trail and may contain a detour into a side branch and back.
#include <cstdint>
#include <vector>

#include "game/level/Element.hpp"
#include "game/level/Grid.hpp"
#include "game/puzzle/LevelState.hpp"
#include "game/puzzle/PathWalk.hpp"

namespace ferlow {

class LevelPlayer;

// One entered (cell, direction of travel) pair; exactly one flag is set.
struct WalkPath {
    const Element* element = nullptr;  // compared by identity
    bool connectorUp = false;          // the walk moved up, from row y + 1 into row y
    bool connectorRight = false;
    bool connectorDown = false;
    bool connectorLeft = false;

    WalkPath(const Element& e, bool up, bool right, bool down, bool left)
        : element(&e), connectorUp(up), connectorRight(right), connectorDown(down), connectorLeft(left) {}
    bool match(const WalkPath& n) const {
        return element == n.element && connectorUp == n.connectorUp && connectorRight == n.connectorRight &&
               connectorDown == n.connectorDown && connectorLeft == n.connectorLeft;
    }
};

// One step of the route.
struct WinPath {
    Element element;
    int32_t x = 0;
    int32_t y = 0;
    WinPath(Element e, int32_t x_, int32_t y_) : element(std::move(e)), x(x_), y(y_) {}
};

class LevelSolver {
public:
    // Walks the level's state; the trail names the cells of its grid, the scene's view.
    explicit LevelSolver(LevelPlayer& level);

    // Every pair entered during the last solve, and its trail: after a true answer the route
    // from the START to the END, after a false one empty. Both are replaced by each solve.
    std::vector<WalkPath> walkpath;
    std::vector<WinPath> winningpath;

    // Walks from every START (columns left to right, each top to bottom) until one reaches an END.
    bool isSolved();
    // The walk from (x, y), with the pairs entered so far in the current solve.
    bool hasValidPath(int32_t x, int32_t y);
    bool valid(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < state_.width() && y < state_.height();
    }

private:
    struct Recorder;
    const LevelState& state_;
    const Grid& grid_;
    PathWalk walk_;
};

}  // namespace ferlow
