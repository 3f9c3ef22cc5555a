#pragma once
// Easing curves by their standard names. Each maps 0 to 0 and 1 to 1 (easeOutBack goes past 1
// on the way).
#include <functional>
#include <string_view>

namespace engine {

using EaseFunction = float (*)(float);

struct Easing {
    static float linear(float t);
    static float easeInQuad(float t);
    static float easeOutQuad(float t);
    static float easeInExpo(float t);
    static float easeOutExpo(float t);
    static float easeInOutQuad(float t);
    static float easeOutBack(float t);  // passes 1 a little and comes back
    // Unknown names give nullptr.
    static EaseFunction byName(std::string_view name);
};

}  // namespace engine
