/*
 * Turns puzzle enumeration values into text and element types back from text, with one name table
 * serving both directions, so a defined type's printed name parses back to that type.
 */
#include "game/puzzle/PuzzleTypes.hpp"

#include <array>
#include <charconv>

namespace ferlow {
namespace {

// Position is the value: "CURVE" sits at index 4 because CURVE is 4. A missing last name would
// still compile, leaving an empty entry that blank text matches.
constexpr std::array<std::string_view, kElementTypeCount> kTypeNames{
    "VOID", "STRAIGHT", "CROSS", "T_JUNCTION", "CURVE", "START", "END", "BLOCK"};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Returns a view into the caller's characters, empty when all are white space.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string elementTypeName(ElementType type) {
    auto v = static_cast<int32_t>(type);
    if (v >= 0 && v < kElementTypeCount) return std::string(kTypeNames[static_cast<size_t>(v)]);
    return std::to_string(v);
}

std::optional<ElementType> parseElementType(std::string_view text) {
    text = trim(text);
    for (size_t i = 0; i < kTypeNames.size(); ++i)
        if (text == kTypeNames[i]) return static_cast<ElementType>(i);
    // The number of a type is accepted too, with an optional sign ("+5", "-0").
    std::string_view digits = text;
    // from_chars rejects a leading '+', so the sign comes off first.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // "5x" stops before the end and an overflowing number sets ec; both are refused.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (text.front() == '-') value = -value;
    if (value < 0 || value >= kElementTypeCount) return std::nullopt;
    return static_cast<ElementType>(value);
}

std::string orientationName(PipeOrientation orientation) {
    switch (orientation) {
        case PipeOrientation::_0:
            return "_0";
        case PipeOrientation::_90:
            return "_90";
        case PipeOrientation::_180:
            return "_180";
        case PipeOrientation::_270:
            return "_270";
    }
    // Turn counts are not wrapped: 4 prints "4", not "_0".
    return std::to_string(static_cast<int32_t>(orientation));
}

std::string gameTypeName(GameType type) {
    // Any value but SWAPPER reads as ROTOCLICK.
    return type == GameType::SWAPPER ? "SWAPPER" : "ROTOCLICK";
}

}  // namespace ferlow
