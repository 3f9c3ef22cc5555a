#pragma once
// Helpers of the localization package: the catalogue loader, code checks and the mapping from
// the platform's system language to a language code.
#include "game/localization/Catalog.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ferlow::localization {

class Utils {
public:
    // Reads, parses and normalises the "Catalog" resource afresh on every call (nothing is
    // cached). A missing resource asserts with ErrorMissingCatalog; text that is not a JSON
    // object is reported as an error line. Both give no catalogue.
    static std::optional<Catalog> LoadCatalog();
    // The same for a catalogue text already in memory (tools, tests, the fuzzer).
    static std::optional<Catalog> LoadCatalogFromText(std::string_view text);

    // Exactly two ASCII letters, either case. False for an empty code.
    static bool MatchTwoLetterPattern(std::string_view code);

    // ISO 639-1 code of a system language ("Italian" -> "it"), or an empty string when the value
    // names no language of the table. The table's names are accepted as written ("Chinese
    // (simplified)", "Serbo-Croatian") and in their compact forms ("ChineseSimplified",
    // "SerboCroatian"), in any letter case.
    static std::string ParseSystemLanguage(std::string_view systemLanguage);

    // Language and country codes are ASCII; other bytes pass through unchanged.
    static std::string ToLowerAscii(std::string_view text);
    static std::string ToUpperAscii(std::string_view text);

    // One consistency rule: when it fails, appends message to out and, in debug builds, reports
    // it as an assertion (a report, never a stop). Returns ok.
    static bool Check(bool ok, std::string message, std::vector<std::string>& out);
};

}  // namespace ferlow::localization
