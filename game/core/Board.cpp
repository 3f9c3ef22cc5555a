/*
 * Turns a level file into plain cells with their open sides, and runs the path walk over them. The
 * observer passed to the walk keeps the caller's route in step with it.
 */
#include "game/core/Board.hpp"

namespace ferlow {

Board Board::fromLevel(const LevelFile& level) {
    Board b;
    b.width_ = level.cols;
    b.height_ = level.rows;
    b.par_ = level.par;
    b.gameType_ = level.gameType();
    auto slot = [](const CellSpec& c) {
        // A CURVE opens up and right (3); one right turn makes it 9, up and left.
        return Slot{c.type, connectors::rotateRightTimes(connectors::shapeAtZero(c.type), c.rightTurns())};
    };
    b.cells_.reserve(level.cells.size());
    for (const auto& c : level.cells) b.cells_.push_back(slot(c));
    for (const auto& c : level.strip) b.strip_.push_back(slot(c));
    return b;
}

namespace {
// Leaving a cell takes it off again, so dead ends do not stay in the trail.
struct TrailObserver {
    std::vector<Board::Cell>* trail;
    void enter(int x, int y) {
        if (trail) trail->emplace_back(x, y);
    }
    void leave() {
        if (trail) trail->pop_back();
    }
    void pair(int, int, int) {}
    void repeat(int, int, int) {}
};
}  // namespace

bool Board::solve(std::vector<Cell>* route) const {
    if (route) route->clear();
    TrailObserver observer{route};
    return walk_.run(*this, observer);
}

}  // namespace ferlow
