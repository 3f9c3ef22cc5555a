#include "engine/core/Random.hpp"

#include <random>

namespace engine {
namespace {
std::mt19937& generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}
}  // namespace

void Random::seed(uint32_t seed) { generator().seed(seed); }

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(generator());
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    return min + (max - min) * value();
}

float Random::value() {
    return static_cast<float>(generator()() - std::mt19937::min()) /
           static_cast<float>(std::mt19937::max() - std::mt19937::min());
}

}  // namespace engine
