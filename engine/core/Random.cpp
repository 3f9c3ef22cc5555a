/*
 * Draws the game's random numbers from one shared generator and seeds for other generators from a
 * separate source. The mutex covers only that second source; the shared generator has no lock, so
 * its callers must not draw from several threads at once.
 */
#include "engine/core/Random.hpp"

#include <mutex>
#include <optional>
#include <random>

namespace engine {
namespace {
std::mt19937& generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

struct Seeds {
    std::mutex mutex;
    // Empty until makeRepeatable(); while it is empty, freshSeed() asks the system.
    std::optional<std::mt19937> repeatable;
};

Seeds& seeds() {
    static Seeds s;
    return s;
}
}  // namespace

void Random::seed(uint32_t seed) {
    generator().seed(seed);
}

uint32_t Random::freshSeed() {
    Seeds& s = seeds();
    std::lock_guard guard(s.mutex);
    return s.repeatable ? static_cast<uint32_t>((*s.repeatable)()) : std::random_device{}();
}

void Random::makeRepeatable(uint32_t value) {
    seed(value);
    Seeds& s = seeds();
    std::lock_guard guard(s.mutex);
    // The changed seed keeps this sequence from being the same as the game's own.
    s.repeatable.emplace(value ^ 0x9e3779b9u);
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: range(0, 6) gives 0 to 5.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(generator());
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    return min + (max - min) * value();
}

float Random::value() {
    // A float cannot hold all 32 bits, so the highest draws round up and give exactly 1.
    return static_cast<float>(generator()() - std::mt19937::min()) /
           static_cast<float>(std::mt19937::max() - std::mt19937::min());
}

}  // namespace engine
