/*
 * Registers numeric helpers as host functions on one global object. Each reads its arguments
 * through toNumber(), so an argument left out becomes NaN and numeric text is accepted. Apart from
 * the random generator, which its closure keeps between calls, the functions hold no state.
 */
#include "engine/script/ScriptMath.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "engine/script/JsEngine.hpp"

namespace engine::script {
namespace {

JsValue num(double v) {
    return JsValue::number(v);
}

bool isWhole(const JsValue& v) {
    double d = v.toNumber();
    // Tests the type as well as the value: the text "3" converts to 3 but does not count as whole,
    // so it sends randomRange to the fractional branch.
    return v.isNumber() && std::isfinite(d) && std::trunc(d) == d;
}

}  // namespace

void ScriptMath::install(JsEngine& engine, uint32_t seed) {
    const char* obj = "GameMath";
    engine.registerObject(obj);
    engine.registerFunction(obj, "abs", [](JsCall& c) { return num(std::fabs(c.arg(0).toNumber())); });
    engine.registerFunction(obj, "floor", [](JsCall& c) { return num(std::floor(c.arg(0).toNumber())); });
    engine.registerFunction(obj, "ceil", [](JsCall& c) { return num(std::ceil(c.arg(0).toNumber())); });
    engine.registerFunction(obj, "round", [](JsCall& c) {
        double x = c.arg(0).toNumber();
        double r = std::nearbyint(x);  // default rounding mode: halves to even
        // Turns minus zero, as from -0.4, into plain zero.
        return num(r == 0.0 ? 0.0 : r);
    });
    engine.registerFunction(obj, "min", [](JsCall& c) {
        // Without arguments the result is 0, unlike the language's Math.min(), which gives
        // Infinity.
        if (c.size() == 0) return num(0.0);
        double m = std::numeric_limits<double>::infinity();
        for (const auto& a : c.args()) {
            double v = a.toNumber();
            // std::min would keep m when compared with NaN and so lose it; returning at once lets
            // NaN win as in Math.min.
            if (std::isnan(v)) return num(v);
            m = std::min(m, v);
        }
        return num(m);
    });
    engine.registerFunction(obj, "max", [](JsCall& c) {
        if (c.size() == 0) return num(0.0);
        double m = -std::numeric_limits<double>::infinity();
        for (const auto& a : c.args()) {
            double v = a.toNumber();
            if (std::isnan(v)) return num(v);
            m = std::max(m, v);
        }
        return num(m);
    });
    engine.registerFunction(obj, "clamp", [](JsCall& c) {
        double v = c.arg(0).toNumber(), lo = c.arg(1).toNumber(), hi = c.arg(2).toNumber();
        // NaN fails both comparisons: a NaN v comes back unchanged, and a bound left out does not
        // limit its side.
        if (v < lo)
            v = lo;
        else if (v > hi)
            v = hi;
        return num(v);
    });
    engine.registerFunction(obj, "lerp", [](JsCall& c) {
        double a = c.arg(0).toNumber(), b = c.arg(1).toNumber(), t = c.arg(2).toNumber();
        t = std::clamp(t, 0.0, 1.0);
        return num(a + (b - a) * t);
    });
    // Shared because std::function may copy the closure; all copies then advance one sequence, and
    // the same seed repeats the same draws.
    auto rng = std::make_shared<std::mt19937>(seed);
    engine.registerFunction(obj, "randomRange", [rng](JsCall& c) {
        double a = c.arg(0).toNumber(), b = c.arg(1).toNumber();
        if (std::isnan(a) || std::isnan(b)) return num(std::numeric_limits<double>::quiet_NaN());
        if (isWhole(c.arg(0)) && isWhole(c.arg(1))) {
            if (b <= a) return num(a);
            std::uniform_real_distribution<double> d(0.0, 1.0);
            double span = b - a;
            // For (1, 4) the span is 3, so a draw of 0.5 gives floor(1.5) = 1 and the result 2.
            // The min below keeps b excluded even if rounding lifts the product to the span.
            double r = std::floor(d(*rng) * span);
            return num(a + std::min(r, span - 1.0));
        }
        // Reversed ends are swapped here, while the whole-number branch returns a for them.
        if (b < a) std::swap(a, b);
        std::uniform_real_distribution<double> d(0.0, 1.0);
        double t = d(*rng);
        return num(a + (b - a) * t);
    });
}

}  // namespace engine::script
