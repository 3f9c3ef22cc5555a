#pragma once
// The localization catalogue as read from the "Catalog" resource: every text key with one value
// per language. The service reads it, derives the table of one language and drops it.
#include "game/localization/Entry.hpp"
#include "game/localization/LanguageOptions.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ferlow {

// Hash that lets a table be searched with a string_view key without building a string.
struct TextKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

// Text key -> value of one language.
using TextTable = std::unordered_map<std::string, std::string, TextKeyHash, std::equal_to<>>;

struct CatalogParseResult;

class Catalog {
public:
    Catalog() = default;

    const std::string& DefaultLanguage() const { return defaultLanguage_; }
    const std::vector<std::string>& SupportedLanguages() const { return supportedLanguages_; }
    const std::vector<LanguageOptions>& LanguageOptionsList() const { return languageOptions_; }
    const std::vector<std::string>& LanguageOrientations() const { return languageOrientations_; }
    const std::vector<Entry>& Entries() const { return entries_; }

    // Lower-cases the default and supported languages, then normalises every entry. Language
    // options and text keys stay exactly as written.
    void Init();

    // The table of one language, entries in file order. An entry with no localization for the
    // language is left out: there is no fallback to the default language for a single key. A text
    // key that repeats keeps its first value (the consistency rules report the repeat).
    TextTable GetValues(std::string_view language) const;
    // The same with the first variant of the requested country applied where there is one.
    TextTable GetValues(std::string_view language, std::string_view country) const;

    // Language code as written in "languageOptions" -> its options; a code written twice keeps
    // its first options, like GetLanguageOptions.
    std::unordered_map<std::string, LanguageOptions> GetLanguageOrientations() const;
    // The first options whose language equals the argument exactly, or nullptr.
    const LanguageOptions* GetLanguageOptions(std::string_view language) const;

    // Every rule of a well-formed catalogue, in order; returns the message of each failure (empty
    // when the catalogue is well formed). Debug builds also report each failure as an assertion.
    std::vector<std::string> CheckConsistency() const;

    std::string ToString() const;

    // Reads a catalogue from JSON text without normalising it (the loader calls Init). Refuses
    // only text that is not JSON or whose top level is not an object.
    static CatalogParseResult Parse(std::string_view text);
    static Catalog FromJson(const nlohmann::json& object);
    nlohmann::ordered_json ToJson() const;

private:
    template <class ValueOf>
    TextTable buildTable(std::string_view language, ValueOf valueOf) const;

    std::string defaultLanguage_;
    std::vector<std::string> supportedLanguages_;
    std::vector<LanguageOptions> languageOptions_;
    std::vector<std::string> languageOrientations_;
    std::vector<Entry> entries_;
};

// The outcome of reading a catalogue text: a catalogue, or a message saying why there is none.
struct CatalogParseResult {
    std::optional<Catalog> catalog;
    std::string error;
};

}  // namespace ferlow
