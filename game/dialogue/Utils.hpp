#pragma once
// Helpers of the dialogue stage.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ferlow::dialogue {

class Utils {
public:
    static constexpr int32_t MillisecondsPerWord = 400;
    // Reading time of a text in milliseconds: 400 per word, no minimum and no maximum (beyond
    // what a 32-bit count holds). An empty or missing text reads in 0 ms.
    static int32_t estimateTimeDuration(std::string_view text);
    static int32_t estimateTimeDuration(const std::optional<std::string_view>& text);
    static int32_t estimateTimeDuration(const std::string& text) {
        return estimateTimeDuration(std::string_view(text));
    }
    static int32_t estimateTimeDuration(const char* text) {
        return text ? estimateTimeDuration(std::string_view(text)) : 0;
    }
};

}  // namespace ferlow::dialogue
