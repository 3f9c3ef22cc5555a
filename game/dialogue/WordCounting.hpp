#pragma once
// Counting the words of a line, for reading times.
#include <cstdint>
#include <string_view>

namespace ferlow::dialogue {

class WordCounting {
public:
    // The number of maximal runs of characters that are not white space. Text is UTF-8; white
    // space is meant in the Unicode sense (blanks, tabs, line breaks, no-break and ideographic
    // spaces...). Punctuation standing alone between blanks counts as a word.
    static int32_t CountWords1(std::string_view s);
    // Whether a code point is white space in that sense.
    static bool isWhiteSpace(char32_t c);
};

}  // namespace ferlow::dialogue
