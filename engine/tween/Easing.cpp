/*
 * Computes the easing curves by plain arithmetic, without clamping t, and looks them up by exact,
 * case-sensitive name.
 */
#include "engine/tween/Easing.hpp"

#include <cmath>

namespace engine {

float Easing::linear(float t) {
    return t;
}
float Easing::easeInQuad(float t) {
    return t * t;
}
float Easing::easeOutQuad(float t) {
    return -t * (t - 2.0f);
}
float Easing::easeInExpo(float t) {
    // The power alone gives 2^-10, about 0.001, at 0, so the start is pinned to exactly 0.
    return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
}
float Easing::easeOutExpo(float t) {
    return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}

float Easing::easeInOutQuad(float t) {
    // Both halves reach 0.5 at the middle, so the curve has no jump there.
    return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
}
float Easing::easeOutBack(float t) {
    // Overshoots by about 10 % and settles: the standard constant 1.70158.
    constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    // At t = 0.5, u is -0.5 and the sum is 1 - 0.338 + 0.425, about 1.088.
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

EaseFunction Easing::byName(std::string_view name) {
    if (name == "linear") return &linear;
    if (name == "easeInQuad") return &easeInQuad;
    if (name == "easeOutQuad") return &easeOutQuad;
    if (name == "easeInExpo") return &easeInExpo;
    if (name == "easeOutExpo") return &easeOutExpo;
    if (name == "easeInOutQuad") return &easeInOutQuad;
    if (name == "easeOutBack") return &easeOutBack;
    return nullptr;
}

}  // namespace engine
