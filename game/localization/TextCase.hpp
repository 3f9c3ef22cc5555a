#pragma once
// Letter case applied by the text localizers when they show a text.
#include <cstdint>
#include <string>
#include <string_view>

namespace ferlow {

enum class TextCase : std::int32_t {
    Normal = 0,  // as stored
    Lower = 1,
    Upper = 2,
};

// The text in the given case. UTF-8 aware for the scripts our languages and their neighbours use
// (Latin with accents, Greek, Cyrillic), so "è più" turns into "È PIÙ"; letters without a simple
// one-to-one case pair (ß, dotted/dotless i) and bytes that are not valid UTF-8 stay as they are.
std::string ApplyTextCase(std::string_view text, TextCase textCase);

}  // namespace ferlow
