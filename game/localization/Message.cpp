/*
 * Fills numbered placeholders in one pass from left to right. Inserted arguments are not scanned
 * again, so a "{1}" inside an argument comes out unchanged.
 */
#include "game/localization/Message.hpp"

#include <vector>

namespace ferlow {

std::string Message::Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> values(args);
    std::string out;
    out.reserve(pattern.size() + 16);
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '{') {
            size_t j = i + 1;
            size_t index = 0;
            bool digits = false;
            // At most four digits: an index beyond that can name no argument anyway.
            while (j < pattern.size() && j - i <= 4 && pattern[j] >= '0' && pattern[j] <= '9') {
                index = index * 10 + static_cast<size_t>(pattern[j] - '0');
                digits = true;
                ++j;
            }
            // With one argument, "{0}" is replaced and i jumps past its closing brace. In "{12}"
            // the index 12 is out of range, so only the '{' is copied and scanning resumes at the
            // '1'.
            if (digits && j < pattern.size() && pattern[j] == '}' && index < values.size()) {
                out.append(values[index]);
                i = j + 1;
                continue;
            }
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

}  // namespace ferlow
