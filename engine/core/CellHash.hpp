#pragma once
// A fixed, well-spread number for a cell of a grid: scenery picked by it looks the same on every
// visit and shows no stripes. `salt` gives each use its own draw.
#include <cstdint>

namespace engine {

constexpr std::uint32_t cellHash(int x, int z, std::uint32_t salt) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 0x9e3779b1u + static_cast<std::uint32_t>(z) * 0x85ebca77u + salt;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

}  // namespace engine
