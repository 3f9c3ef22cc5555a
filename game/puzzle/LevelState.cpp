/*
 * Builds the puzzle's blocks from a level, plays moves on them and asks the path walk for a route.
 * A block's open sides are worked out from its type and turns once, on loading; from then on
 * apply() must update turn count and mask together, because the walk reads only masks and types.
 */
#include "game/puzzle/LevelState.hpp"

namespace ferlow {
namespace {

// Turn counts wrap instead of overflowing on absurd numbers of turns.
int32_t addTurns(int32_t orientation, int64_t turns) {
    // Unsigned addition wraps by definition where signed overflow would be undefined: 2147483647
    // plus 1 turn becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(orientation) + static_cast<uint32_t>(turns));
}

LevelState::Block blockOf(ElementType type, int32_t turns) {
    return {type, turns, connectors::rotateRightTimes(connectors::shapeAtZero(type), turns)};
}

struct TrailObserver {
    std::vector<LevelState::Cell>* trail;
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

LevelState LevelState::fromLevel(const LevelFile& level, std::mt19937* voidTurns) {
    LevelState s;
    s.width_ = level.cols;
    s.height_ = level.rows;
    s.par_ = level.par;
    s.gameType_ = level.gameType();
    s.cells_.reserve(level.cells.size());
    for (const auto& c : level.cells) {
        int32_t turns = c.rightTurns();
        // Only empty cells draw, in file order, so the same generator state gives the same turns;
        // the draw replaces the file's own count.
        if (c.type == ElementType::VOID && voidTurns) turns = static_cast<int32_t>((*voidTurns)() % 4u);
        s.cells_.push_back(blockOf(c.type, turns));
    }
    for (const auto& c : level.strip) s.strip_.push_back(blockOf(c.type, c.rightTurns()));
    return s;
}

const LevelState::Block* LevelState::at(const Place& p) const {
    // find() changes nothing itself, so the cast only shares its bounds checks.
    return const_cast<LevelState*>(this)->find(p);
}

LevelState::Block* LevelState::find(const Place& p) {
    if (p.strip) {
        if (p.x < 0 || static_cast<size_t>(p.x) >= strip_.size()) return nullptr;
        return &strip_[static_cast<size_t>(p.x)];
    }
    if (p.x < 0 || p.y < 0 || p.x >= width_ || p.y >= height_) return nullptr;
    return &cells_[index(p.x, p.y)];
}

bool LevelState::apply(const Move& move) {
    using namespace connectors;
    Block* a = find(move.a);
    if (!a || !isMovable(a->type)) return false;
    if (move.kind == Move::Kind::Turn) {
        if (move.a.strip) return false;
        a->orientation = addTurns(a->orientation, move.turns);
        a->mask = rotateRightTimes(a->mask, move.turns);
        return true;
    }
    Block* b = find(move.b);
    if (!b || b == a || !isMovable(b->type)) return false;
    // Whole blocks change places, so each keeps its turns and open sides.
    std::swap(*a, *b);
    return true;
}

bool LevelState::solve(std::vector<Cell>* route) const {
    if (route) route->clear();
    TrailObserver observer{route};
    // walk_ is working memory that changes even in this const method, so calls on one object must
    // not overlap.
    return walk_.run(*this, observer);
}

}  // namespace ferlow
