#pragma once
// A catalogue text with a number in it: its "{0}" becomes the number in decimal. A text without
// the mark (a catalogue that lost it) still shows the number, alone.
#include <string>

namespace ferlow {

inline std::string numberText(std::string pattern, int number) {
    const auto at = pattern.find("{0}");
    if (at == std::string::npos) return std::to_string(number);
    return pattern.replace(at, 3, std::to_string(number));
}

}  // namespace ferlow
