#pragma once
// The puzzle as a value: every cell's block (type, net turns, open sides) and the strip of spare
// blocks, changed only by moves. The rules of play, the solver, the solution search, the level
// checker and the autoplay all read and change this; the scene's Grid of block objects shows
// it and follows every move.
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "game/puzzle/Connectors.hpp"
#include "game/puzzle/LevelFile.hpp"
#include "game/puzzle/PathWalk.hpp"

namespace ferlow {

// Where a block sits: a grid cell (x, y) or the strip slot x.
struct Place {
    bool strip = false;
    int x = 0;
    int y = 0;
    static Place cell(int x, int y) { return {false, x, y}; }
    static Place slot(int index) { return {true, index, 0}; }
    friend bool operator==(const Place&, const Place&) = default;
};

// One player move: a turn of a grid block (turns > 0 to the right, < 0 to the left), or an
// exchange of the blocks of two places.
struct Move {
    enum class Kind { Turn, Exchange };
    Kind kind = Kind::Turn;
    Place a;        // the turned block, or the first block of an exchange
    Place b;        // the second block of an exchange
    int turns = 0;  // right turns of a turn

    // A tap: one right turn.
    static Move turn(int x, int y) { return {Kind::Turn, Place::cell(x, y), {}, 1}; }
    static Move exchange(Place a, Place b) { return {Kind::Exchange, a, b, 0}; }
    // The move that takes this one back: the turn the other way, the same exchange again.
    Move inverse() const {
        Move m = *this;
        m.turns = -turns;
        return m;
    }
    friend bool operator==(const Move&, const Move&) = default;
};

class LevelState {
public:
    struct Block {
        ElementType type = ElementType::VOID;
        // Right turns minus left turns since the level was loaded, the file's own turns included;
        // it does not wrap.
        int32_t orientation = 0;
        connectors::Mask mask = 0;
        friend bool operator==(const Block&, const Block&) = default;
    };
    using Cell = std::pair<int, int>;  // (x, y)

    LevelState() = default;
    // The level as loaded. Empty cells open no side; with a generator each one also takes a
    // random number of turns (drawn row by row), which only their pictures show.
    static LevelState fromLevel(const LevelFile& level, std::mt19937* voidTurns = nullptr);

    int width() const { return width_; }
    int height() const { return height_; }
    GameType gameType() const { return gameType_; }
    int32_t par() const { return par_; }

    ElementType type(int x, int y) const { return cells_[index(x, y)].type; }
    connectors::Mask mask(int x, int y) const { return cells_[index(x, y)].mask; }
    const Block& at(int x, int y) const { return cells_[index(x, y)]; }
    const std::vector<Block>& strip() const { return strip_; }
    // The block at a place, or nullptr outside the grid and the strip.
    const Block* at(const Place& place) const;

    // Plays a move as the game does: only movable blocks turn or trade places, a turn acts on the
    // grid only, and a block is not exchanged with itself. Returns false, changing nothing, for a
    // move the player cannot make.
    bool apply(const Move& move);

    // The solver's walk: whether a START reaches an END, and the trail it walked (empty when not).
    bool solve(std::vector<Cell>* route = nullptr) const;

    friend bool operator==(const LevelState& a, const LevelState& b) {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.cells_ == b.cells_ && a.strip_ == b.strip_;
    }

private:
    size_t index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }
    Block* find(const Place& place);

    int width_ = 0;
    int height_ = 0;
    int32_t par_ = 0;
    GameType gameType_ = GameType::ROTOCLICK;
    std::vector<Block> cells_;
    std::vector<Block> strip_;
    mutable PathWalk walk_;
};

}  // namespace ferlow
