#pragma once
// A drawing-free snapshot of a level: every cell's type and open sides, and the strip. The
// level checker searches over it and the benchmarks walk it; the game itself plays on Grid.
#include <cstdint>
#include <utility>
#include <vector>

#include "game/core/Connectors.hpp"
#include "game/core/LevelFile.hpp"
#include "game/core/PathWalk.hpp"

namespace ferlow {

class Board {
public:
    struct Slot {
        ElementType type = ElementType::VOID;
        connectors::Mask mask = 0;
        friend bool operator==(const Slot&, const Slot&) = default;
    };
    using Cell = std::pair<int, int>;  // (x, y)

    Board() = default;
    // The level as loaded. A VOID cell opens no side, so its random turn does not matter here.
    static Board fromLevel(const LevelFile& level);

    int width() const { return width_; }
    int height() const { return height_; }
    GameType gameType() const { return gameType_; }
    int32_t par() const { return par_; }

    ElementType type(int x, int y) const { return cells_[index(x, y)].type; }
    connectors::Mask mask(int x, int y) const { return cells_[index(x, y)].mask; }
    Slot& at(int x, int y) { return cells_[index(x, y)]; }
    const Slot& at(int x, int y) const { return cells_[index(x, y)]; }
    std::vector<Slot>& strip() { return strip_; }
    const std::vector<Slot>& strip() const { return strip_; }

    // The solver's walk: whether a START reaches an END, and the trail it walked (empty when not).
    bool solve(std::vector<Cell>* route = nullptr) const;

private:
    size_t index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    int32_t par_ = 0;
    GameType gameType_ = GameType::ROTOCLICK;
    std::vector<Slot> cells_;
    std::vector<Slot> strip_;
    mutable PathWalk walk_;
};

}  // namespace ferlow
