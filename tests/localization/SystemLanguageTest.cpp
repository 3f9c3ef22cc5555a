// The system-language mapping and the letter cases of the text localizers.
#include <gtest/gtest.h>

#include "game/localization/TextCase.hpp"
#include "game/localization/Utils.hpp"

namespace {

using ferlow::ApplyTextCase;
using ferlow::TextCase;
using ferlow::localization::Utils;

// Names are accepted in more than one spelling: "Chinese (simplified)" and "ChineseSimplified"
// both give "zh", and lower-case "italian" gives "it" just as "Italian" does. A language code is
// not a name, so "it" gives an empty string, as the unlisted "Klingon" does.
TEST(SystemLanguage, WholeTable) {
    struct Case {
        const char* name;
        const char* code;
    } cases[] = {
        {"Afrikaans", "af"},
        {"Arabic", "ar"},
        {"Basque", "eu"},
        {"Belarusian", "be"},
        {"Bulgarian", "bg"},
        {"Catalan", "ca"},
        {"Chinese", "zh"},
        {"Chinese (simplified)", "zh"},
        {"Chinese (traditional)", "zh"},
        {"ChineseSimplified", "zh"},
        {"ChineseTraditional", "zh"},
        {"Czech", "cs"},
        {"Danish", "da"},
        {"Dutch", "nl"},
        {"English", "en"},
        {"Estonian", "et"},
        {"Faroese", "fo"},
        {"Finnish", "fi"},
        {"French", "fr"},
        {"German", "de"},
        {"Greek", "el"},
        {"Hebrew", "he"},
        {"Hungarian", "hu"},
        {"Icelandic", "is"},
        {"Indonesian", "id"},
        {"Italian", "it"},
        {"Japanese", "ja"},
        {"Korean", "ko"},
        {"Latvian", "lv"},
        {"Lithuanian", "lt"},
        {"Norwegian", "no"},
        {"Polish", "pl"},
        {"Portuguese", "pt"},
        {"Romanian", "ro"},
        {"Russian", "ru"},
        {"Serbo-Croatian", "sr"},
        {"SerboCroatian", "sr"},
        {"Slovak", "sk"},
        {"Slovenian", "sl"},
        {"Spanish", "es"},
        {"Swedish", "sv"},
        {"Thai", "th"},
        {"Turkish", "tr"},
        {"Ukrainian", "uk"},
        {"Vietnamese", "vi"},
        {"italian", "it"},
        // No language reported, or anything else.
        {"", ""},
        {"Unknown", ""},
        {"Klingon", ""},
        {"it", ""},
        {"Hindi", ""},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports each row that differs, by
    // its name.
    for (const auto& k : cases) EXPECT_EQ(Utils::ParseSystemLanguage(k.name), k.code) << k.name;
}

// Several rows would break a plain offset between the cases. × (U+00D7) and ÷ (U+00F7) lie 0x20
// apart, as À and à do, but must not turn into each other, while ÿ (U+00FF) has its capital far
// off at U+0178. ß stays as it is. Tags are converted like other letters, and {0} survives because
// digits have no case.
TEST(TextCaseRules, CaseTable) {
    struct Case {
        const char* text;
        TextCase textCase;
        // A malformed byte is expected back unchanged, with the letters after it still converted:
        // \xC3 before a space stays \xC3, and "byte" becomes "BYTE".
        const char* shown;
    } cases[] = {
        {"Livello è più", TextCase::Normal, "Livello è più"},
        {"Livello è più", TextCase::Upper, "LIVELLO È PIÙ"},
        {"ÉTOILES À GAGNER Œ Ÿ", TextCase::Lower, "étoiles à gagner œ ÿ"},
        {"œuvre ça déjà", TextCase::Upper, "ŒUVRE ÇA DÉJÀ"},
        {"straße × ÷", TextCase::Upper, "STRAßE × ÷"},
        {"Привет Ελλάδα", TextCase::Upper, "ПРИВЕТ ΕΛΛΆΔΑ"},
        {"Ёлка ΣΟΦΊΑ", TextCase::Lower, "ёлка σοφία"},
        {"x {0} <b>y</b>", TextCase::Upper, "X {0} <B>Y</B>"},
        {"bad \xC3 byte \xFF end", TextCase::Upper, "BAD \xC3 BYTE \xFF END"},
        {"", TextCase::Upper, ""},
    };
    for (const auto& k : cases) EXPECT_EQ(ApplyTextCase(k.text, k.textCase), k.shown) << k.text;
}

}  // namespace
