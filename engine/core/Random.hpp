#pragma once
// The game's pseudo-random generator; seed it in tests for repeatable runs.
#include <cstdint>

namespace engine {

class Random {
public:
    static void seed(uint32_t seed);
    // Integers in [minInclusive, maxExclusive); returns min when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Floats in [min, max].
    static float range(float min, float max);
    // A float in [0, 1].
    static float value();
};

}  // namespace engine
