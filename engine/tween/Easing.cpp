/*
 * Formulas that reshape a progress value, and a lookup from a curve's name to its plain function
 * pointer.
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
    // Without the cut-off the curve would start at 2^-10, about 0.001.
    return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
}
float Easing::easeOutExpo(float t) {
    // The formula alone would stop at about 0.999.
    return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}

EaseFunction Easing::byName(std::string_view name) {
    if (name == "linear") return &linear;
    if (name == "easeInQuad") return &easeInQuad;
    if (name == "easeOutQuad") return &easeOutQuad;
    if (name == "easeInExpo") return &easeInExpo;
    if (name == "easeOutExpo") return &easeOutExpo;
    return nullptr;
}

}  // namespace engine
