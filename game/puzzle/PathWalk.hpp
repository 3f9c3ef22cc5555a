#pragma once
// The route walk shared by the level solver and the level checker.
//
// From every START cell (columns left to right, each column top to bottom) the walk goes depth
// first, trying up, right, down and left in that order. It steps into a neighbour when both
// connectors meet and the pair (neighbour, direction of travel) has not been entered before in
// this solve; reaching an END ends it. A dead end steps back. Entered pairs are never
// forgotten, so every pair is walked at most once and the walk always ends. The trail that it
// keeps is the route, detours into side branches and back included.
//
// The walk keeps its own stack instead of recursing, so a grid of a million cells costs memory,
// not stack depth, and the entered pairs are bits per cell, checked in constant time.
//
// Cells is any grid view with
//   int width() const; int height() const;
//   ElementType type(int x, int y) const; connectors::Mask mask(int x, int y) const;
// and Observer receives the walk's events:
//   void enter(int x, int y);                  // the cell joins the trail
//   void leave();                               // the last cell leaves the trail
//   void pair(int x, int y, int direction);     // a new (cell, direction of travel) pair
//   void repeat(int x, int y, int direction);   // a pair met again, not walked twice
#include <cstdint>
#include <vector>

#include "game/puzzle/Connectors.hpp"

namespace ferlow {

class PathWalk {
public:
    // A whole solve: every START in turn, sharing one memory of entered pairs.
    template <class Cells, class Observer>
    bool run(const Cells& cells, Observer& observer) {
        begin(cells);
        for (int x = 0; x < cells.width(); ++x)
            for (int y = 0; y < cells.height(); ++y)
                if (cells.type(x, y) == ElementType::START && walkFrom(cells, observer, x, y)) return true;
        return false;
    }

    // Forgets every entered pair: the start of a solve.
    template <class Cells>
    void begin(const Cells& cells) {
        entered_.assign(static_cast<size_t>(cells.width()) * static_cast<size_t>(cells.height()), 0);
    }

    // The walk from one cell with the pairs entered so far in this solve. On success the
    // observer's trail ends at an END; on failure every cell it entered has left again.
    template <class Cells, class Observer>
    bool walkFrom(const Cells& cells, Observer& observer, int sx, int sy) {
        using namespace connectors;
        const int width = cells.width();
        const int height = cells.height();
        if (entered_.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) begin(cells);
        observer.enter(sx, sy);
        if (cells.type(sx, sy) == ElementType::END) return true;
        stack_.clear();
        stack_.push_back({sx, sy, 0});
        while (!stack_.empty()) {
            const size_t top = stack_.size() - 1;
            const int d = stack_[top].next++;
            if (d == 4) {
                stack_.pop_back();
                observer.leave();
                continue;
            }
            const int x = stack_[top].x, y = stack_[top].y;
            if (!has(cells.mask(x, y), d)) continue;
            const int nx = x + dx[d], ny = y + dy[d];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            if (!has(cells.mask(nx, ny), opposite(d))) continue;
            uint8_t& seen =
                entered_[static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx)];
            if (seen & bit(d)) {
                observer.repeat(nx, ny, d);
                continue;
            }
            seen |= bit(d);
            observer.pair(nx, ny, d);
            observer.enter(nx, ny);
            if (cells.type(nx, ny) == ElementType::END) return true;
            stack_.push_back({nx, ny, 0});
        }
        return false;
    }

private:
    struct Frame {
        int x, y;
        int next;  // the next direction to try
    };

    std::vector<uint8_t> entered_;
    std::vector<Frame> stack_;
};

}  // namespace ferlow
