#include "game/dialogue/WordCounting.hpp"

namespace ferlow::dialogue {

bool WordCounting::isWhiteSpace(char32_t c) {
    if (c >= 0x09 && c <= 0x0D) return true;
    switch (c) {
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

namespace {
// Decodes one UTF-8 character at s[i], advancing i. A broken sequence reads as one character
// (never as white space), so bad bytes can only ever add to a word.
char32_t decode(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = len == 1 ? b : b & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) {
        auto n = static_cast<unsigned char>(s[i + k]);
        if ((n & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (n & 0x3F);
    }
    i += len;
    return c;
}
}  // namespace

int32_t WordCounting::CountWords1(std::string_view s) {
    int32_t words = 0;
    bool inWord = false;
    for (size_t i = 0; i < s.size();) {
        bool space = isWhiteSpace(decode(s, i));
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return words;
}

}  // namespace ferlow::dialogue
