#pragma once
// The localization package's own texts: consistency messages, log lines and assertions.
// They are matched by tools and tests word for word, typos included, so never "fix" them here.
#include <initializer_list>
#include <string>
#include <string_view>

namespace ferlow {

struct Message {
    static constexpr std::string_view ISO369_1 = "it must be a ISO 369-1 two-letter language code.";
    static constexpr std::string_view ISO3166_1 = "it must be a ISO 3166-1 two-letter country code.";

    static constexpr std::string_view CatalogDuplicatedEntry =
        "Catalog has one or more entry with Text Key [{0}].";
    static constexpr std::string_view CatalogDuplicatedSupportedLanguage =
        "Catalog has one or more duplicated Supported Language.";
    static constexpr std::string_view CatalogInvalidDefaultLanguage =
        "Catalog has ivalid Default Language: it must be a ISO 369-1 two-letter language code.";
    static constexpr std::string_view CatalogInvalidSupportedLanguage =
        "Catalog has an invalid Supported Language: it must be a ISO 369-1 two-letter language code.";
    static constexpr std::string_view CatalogUnsupportedDefaultLanguage =
        "Catalog does not Support the Default Language.";
    static constexpr std::string_view CatalogEmpty = "Catalog is empty.";
    static constexpr std::string_view EntryDuplicatedLocalization =
        "Entry [{0}] has more than one localization for Language [{1}].";
    static constexpr std::string_view EntryEmptyDefaultValue =
        "Entry [{0}] in Language [{1}] has empty Default Value.";
    static constexpr std::string_view EntryEmptyTextKey = "An Entry has empty Text Key.";
    static constexpr std::string_view EntryInvalidLanguage =
        "Entry [{0}] has a Localization with invalid Language Code: it must be a ISO 369-1 two-letter "
        "language code.";
    static constexpr std::string_view EntryMissingLocalization =
        "Entry [{0}] is missing one or more localizations.";
    static constexpr std::string_view ErrorMissingAudioClip = "Audio Clip not found at path: {0}.";
    static constexpr std::string_view ErrorMissingCatalog =
        "Localization Catalog file not found at path: {0}.";
    static constexpr std::string_view ErrorMissingSprite = "Sprite not found at path: {0}.";
    static constexpr std::string_view InfoNotSupported = "Language [{0}] not supported.";
    static constexpr std::string_view InfoSetLanguage = "Language [{0}] set.";
    static constexpr std::string_view InfoSetDefault = "Default Language [{0}] set.";
    static constexpr std::string_view ServiceAlreadyInitialized =
        "Localization Service already initialized: you're trying to create the instance twice!";
    static constexpr std::string_view ServiceNotInitialized =
        "Localization Service not itialized: you must create the instance first!";
    static constexpr std::string_view LanguageOptionsMissingLocalization =
        "Language Options is missing for localization [{0}].";
    static constexpr std::string_view VariantInvalidCountry =
        "Entry [{0}] in Language [{1}] has a Variant with invalid Country Code: it must be a ISO 3166-1 "
        "two-letter "
        "country code.";
    static constexpr std::string_view VarientEmptyValue =
        "Entry [{0}] in Language [{1}] has Variant [{2}] with empty Value.";

    // Fills the positional placeholders {0}, {1}, ... of a message or of a catalogue format
    // ("locked_level", "player_found"). Anything else, including braces that name no given
    // argument, is copied as it stands: a translator's typo must never take the game down.
    static std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);
};

}  // namespace ferlow
