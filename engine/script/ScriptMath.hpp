#pragma once
// The platform's math helpers for scripts, as the global object "GameMath":
//   abs(x)  min(a, b, ...)  max(a, b, ...)  floor(x)  ceil(x)
//   round(x)            nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4)
//   clamp(v, lo, hi)    v limited to [lo, hi]
//   lerp(a, b, t)       a + (b - a) * t with t limited to [0, 1]
//   randomRange(a, b)   two whole numbers: a whole number in [a, b) (a when the range is empty);
//                       otherwise a number in [a, b]
// Scripts also keep the language's own Math. The generator behind randomRange belongs to the
// heap (seed it for repeatable runs), so a script thread never shares one with the main thread.
#include <cstdint>

namespace engine::script {

class JsEngine;

class ScriptMath {
public:
    static void install(JsEngine& engine, uint32_t seed);
};

}  // namespace engine::script
