#pragma once
// Patterns of the localization package. Codes are checked by hand-written matchers (see
// Utils::MatchTwoLetterPattern); the regular expression is kept as the documented form.
#include <string_view>

namespace ferlow {

struct Pattern {
    // Exactly two ASCII letters, either case: ISO 639-1 languages and ISO 3166-1 countries.
    static constexpr std::string_view TwoLetter = "^[a-zA-Z]{2}$";
};

}  // namespace ferlow
