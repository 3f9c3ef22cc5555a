/*
 * Turns catalogue text into a ready Catalog and offers the small ASCII and rule-checking helpers
 * around it. Loading runs in a fixed order: resource text, parse, then Init, so a caller receives
 * either an initialised catalogue or nothing. System language names are reduced to bare lower-case
 * letters and looked up in a constant table. No state is kept between calls.
 */
#include "game/localization/Utils.hpp"

#include "engine/core/Log.hpp"
#include "engine/resources/Resources.hpp"
#include "game/localization/FilePath.hpp"
#include "game/localization/Message.hpp"

#include <array>
#include <utility>

namespace ferlow::localization {

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Letters only, lower case: "Chinese (simplified)" and "ChineseSimplified" meet as
// "chinesesimplified".
std::string compactName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name)
        if (isAsciiLetter(c)) out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    return out;
}

// Names must be written as compactName produces them, lower-case letters only, or the equality
// test in ParseSystemLanguage can't match them. The array size has to grow with each added row.
constexpr std::array<std::pair<std::string_view, std::string_view>, 42> kSystemLanguages{{
    {"afrikaans", "af"},
    {"arabic", "ar"},
    {"basque", "eu"},
    {"belarusian", "be"},
    {"bulgarian", "bg"},
    {"catalan", "ca"},
    {"chinese", "zh"},
    {"chinesesimplified", "zh"},
    {"chinesetraditional", "zh"},
    {"czech", "cs"},
    {"danish", "da"},
    {"dutch", "nl"},
    {"english", "en"},
    {"estonian", "et"},
    {"faroese", "fo"},
    {"finnish", "fi"},
    {"french", "fr"},
    {"german", "de"},
    {"greek", "el"},
    {"hebrew", "he"},
    {"hungarian", "hu"},
    {"icelandic", "is"},
    {"indonesian", "id"},
    {"italian", "it"},
    {"japanese", "ja"},
    {"korean", "ko"},
    {"latvian", "lv"},
    {"lithuanian", "lt"},
    {"norwegian", "no"},
    {"polish", "pl"},
    {"portuguese", "pt"},
    {"romanian", "ro"},
    {"russian", "ru"},
    {"serbocroatian", "sr"},
    {"slovak", "sk"},
    {"slovenian", "sl"},
    {"spanish", "es"},
    {"swedish", "sv"},
    {"thai", "th"},
    {"turkish", "tr"},
    {"ukrainian", "uk"},
    {"vietnamese", "vi"},
}};

}  // namespace

std::optional<Catalog> Utils::LoadCatalog() {
    std::optional<std::string> text = engine::Resources::loadText(FilePath::Catalog);
    if (!text) {
        engine::Log::assertThat(false, Message::Format(Message::ErrorMissingCatalog, {FilePath::Catalog}));
        return std::nullopt;
    }
    auto catalog = LoadCatalogFromText(*text);
    // The text is released here; only the parsed model leaves.
    return catalog;
}

std::optional<Catalog> Utils::LoadCatalogFromText(std::string_view text) {
    CatalogParseResult parsed = Catalog::Parse(text);
    if (!parsed.catalog) {
        // A parse failure is logged with the parser's own message and needs no second report from
        // LoadCatalog, which just passes the empty result on.
        engine::Log::error(parsed.error);
        return std::nullopt;
    }
    parsed.catalog->Init();
    // The catalogue is a member of a local object, so returning it without the move would copy it.
    return std::move(parsed.catalog);
}

bool Utils::MatchTwoLetterPattern(std::string_view code) {
    return code.size() == 2 && isAsciiLetter(code[0]) && isAsciiLetter(code[1]);
}

std::string Utils::ParseSystemLanguage(std::string_view systemLanguage) {
    const std::string name = compactName(systemLanguage);
    // A name without a single ASCII letter, such as "123", ends here.
    if (name.empty()) return {};
    // The whole compact name must match: "Serbo-Croatian" becomes "serbocroatian" and gives "sr",
    // while "English (US)" becomes "englishus" and gives nothing.
    for (const auto& [language, code] : kSystemLanguages)
        if (language == name) return std::string(code);
    return {};
}

// Works by explicit range rather than the C library's tolower, so the current locale can't alter a
// code.
std::string Utils::ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Utils::ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool Utils::Check(bool ok, std::string message, std::vector<std::string>& out) {
    if (ok) return true;
#ifndef NDEBUG
    // Has to come before the push_back, which moves the message away. Release builds skip this
    // report but still collect the message.
    engine::Log::assertThat(false, message);
#endif
    out.push_back(std::move(message));
    return false;
}

}  // namespace ferlow::localization
