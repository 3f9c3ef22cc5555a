#pragma once
// Connector sets as four bits, and the fixed shape of every block type at orientation _0.
//
// Directions are numbered in the order the solver tries them: up (towards row y-1), right
// (column x+1), down (row y+1), left (column x-1). A side's bit is 1 << direction.
#include <array>
#include <cstdint>

#include "game/puzzle/PuzzleTypes.hpp"

namespace ferlow::connectors {

using Mask = uint8_t;

inline constexpr int Up = 0, Right = 1, Down = 2, Left = 3;
inline constexpr Mask UpBit = 1, RightBit = 2, DownBit = 4, LeftBit = 8, All = 15;

inline constexpr std::array<int, 4> dx{0, 1, 0, -1};
inline constexpr std::array<int, 4> dy{-1, 0, 1, 0};

constexpr Mask bit(int direction) {
    return static_cast<Mask>(1u << direction);
}
constexpr int opposite(int direction) {
    return (direction + 2) & 3;
}
constexpr bool has(Mask m, int direction) {
    return (m & bit(direction)) != 0;
}
constexpr bool covers(Mask m, Mask need) {
    return (m & need) == need;
}

// A right turn: new up = old right, new right = old down, new down = old left, new left = old
// up (a counter-clockwise quarter turn in the grid plane, as the block is drawn).
constexpr Mask rotateRight(Mask m) {
    return static_cast<Mask>(((m >> 1) | (m << 3)) & All);
}
constexpr Mask rotateLeft(Mask m) {
    return static_cast<Mask>(((m << 1) | (m >> 3)) & All);
}
// Right turns in any number, negative ones turning left.
constexpr Mask rotateRightTimes(Mask m, int64_t turns) {
    int64_t r = turns % 4;
    if (r < 0) r += 4;
    for (int i = 0; i < r; ++i) m = rotateRight(m);
    return m;
}

// The block shapes at _0. These are authored content that every level file is written against.
constexpr Mask shapeAtZero(ElementType type) {
    switch (type) {
        case ElementType::STRAIGHT:
            return UpBit | DownBit;
        case ElementType::CURVE:
            return UpBit | RightBit;
        case ElementType::T_JUNCTION:
            return LeftBit | UpBit | RightBit;
        case ElementType::CROSS:
            return All;
        case ElementType::START:
            return RightBit;
        case ElementType::END:
            return LeftBit;
        case ElementType::VOID:
        case ElementType::BLOCK:
            return 0;
    }
    return 0;
}

// Blocks the player may turn or drag; only these carry a collision volume.
constexpr bool isMovable(ElementType type) {
    return type == ElementType::STRAIGHT || type == ElementType::CURVE || type == ElementType::T_JUNCTION ||
           type == ElementType::CROSS;
}

}  // namespace ferlow::connectors
