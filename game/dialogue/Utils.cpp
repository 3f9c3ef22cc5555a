/*
 * Turns a word count into a reading time, multiplying in 64 bits so that the product cannot
 * overflow before it is clamped.
 */
#include "game/dialogue/Utils.hpp"

#include <limits>
#include <string>

#include "game/dialogue/WordCounting.hpp"

namespace ferlow::dialogue {

int32_t Utils::estimateTimeDuration(std::string_view text) {
    const int64_t ms = static_cast<int64_t>(WordCounting::CountWords1(text)) * MillisecondsPerWord;
    // 5,368,710 words would give 2,147,484,000 ms, just above the limit of 2,147,483,647.
    return ms > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                    : static_cast<int32_t>(ms);
}

int32_t Utils::estimateTimeDuration(const std::optional<std::string_view>& text) {
    return text ? estimateTimeDuration(*text) : 0;
}

}  // namespace ferlow::dialogue
