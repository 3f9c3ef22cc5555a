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

    // A seed for a generator of its own (a level's, the dialogue scripts'), so that drawing it
    // never shifts the game's sequence: fresh from the system, or from a fixed sequence of its
    // own once the run is repeatable.
    static uint32_t freshSeed();
    // Seeds the game's generator and makes freshSeed() repeatable: for runs that must replay
    // exactly (scripted headless runs).
    static void makeRepeatable(uint32_t value);
};

}  // namespace engine
