/*
 * Builds script values on the host side and converts them by the script language's rules without
 * calling the interpreter. Number, text and truthiness are fixed at construction, so toBoolean()
 * just reads a stored flag and only toNumber() on a string has parsing to do. toInt32() goes
 * through toNumber() first, and numberText() supplies the text for numbers that come without one
 * from the interpreter.
 */
#include "engine/script/JsValue.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace engine::script {

JsValue JsValue::number(double value) {
    // Minus zero compares equal to 0.0, so it is falsy like zero and NaN.
    return JsValue(Type::Number, value, numberText(value), value != 0.0 && !std::isnan(value));
}

JsValue JsValue::number(double value, std::string text) {
    return JsValue(Type::Number, value, std::move(text), value != 0.0 && !std::isnan(value));
}

JsValue JsValue::string(std::string value) {
    // Read before the move empties the string. Any non-empty text is truthy, even "0" or "false".
    bool truthy = !value.empty();
    return JsValue(Type::String, 0.0, std::move(value), truthy);
}

double JsValue::toNumber() const {
    switch (type_) {
        case Type::Undefined:
            return std::numeric_limits<double>::quiet_NaN();
        case Type::Null:
            return 0.0;
        case Type::Boolean:
        case Type::Number:
        case Type::Object:
            return number_;
        case Type::String: {
            // Leading and trailing white space is allowed; an empty text is 0.
            size_t b = text_.find_first_not_of(" \t\n\r\f\v");
            if (b == std::string::npos) return 0.0;
            size_t e = text_.find_last_not_of(" \t\n\r\f\v");
            std::string_view s(text_.data() + b, e - b + 1);
            if (s == "Infinity" || s == "+Infinity") return std::numeric_limits<double>::infinity();
            if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
            // "0x1F" gives 31. A bare "0x" is too short for this branch and ends as NaN below,
            // since the decimal parse stops at the x.
            if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
                uint64_t v = 0;
                auto r = std::from_chars(s.data() + 2, s.data() + s.size(), v, 16);
                if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return static_cast<double>(v);
                return std::numeric_limits<double>::quiet_NaN();
            }
            // from_chars rejects a leading plus sign, which the script's rule accepts.
            if (!s.empty() && s[0] == '+') s.remove_prefix(1);
            double v = 0.0;
            auto r = std::from_chars(s.data(), s.data() + s.size(), v);
            // The whole text must be consumed: "12px" stops at the p and gives NaN.
            if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return v;
            return std::numeric_limits<double>::quiet_NaN();
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

int32_t JsValue::toInt32() const {
    return toInt32(toNumber());
}

int32_t JsValue::toInt32(double value) {
    if (!std::isfinite(value)) return 0;
    double t = std::trunc(value);
    // fmod keeps the sign of its input, hence the shift below: -1 becomes 4294967295 and casts
    // back to -1, while 3000000000 becomes -1294967296.
    double m = std::fmod(t, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    auto u = static_cast<uint32_t>(m);
    return static_cast<int32_t>(u);
}

bool JsValue::toBoolean() const {
    return truthy_;
}

std::string JsValue::numberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Catches minus zero too, which would otherwise print with its sign.
    if (value == 0.0) return "0";
    if (std::trunc(value) == value && std::fabs(value) < 1e21) return fmt::format("{:.0f}", value);
    // Shortest text that reads back as the same number, as the script prints it.
    return fmt::format("{}", value);
}

}  // namespace engine::script
