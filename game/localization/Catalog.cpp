/*
 * Holds the localization catalogue and turns it into lookup tables. Parse() checks the JSON text
 * and hands the object to FromJson(), which fills the fields without normalising or judging them.
 * Init() then lower-cases the language codes, and both GetValues() overloads build one language's
 * table through buildTable(). CheckConsistency() collects the rule failures of the catalogue and
 * its entries. Codes are compared exactly, so Init() has to run before lookups with lower-case
 * codes.
 */
#include "game/localization/Catalog.hpp"

#include "game/localization/CatalogJson.hpp"
#include "game/localization/Message.hpp"
#include "game/localization/Utils.hpp"

#include <unordered_set>

namespace ferlow {

using localization::Utils;

void Catalog::Init() {
    // The language options keep their spelling: a code written "EN" in both lists becomes "en" in
    // the supported one only, and CheckConsistency() then finds no options for it.
    defaultLanguage_ = Utils::ToLowerAscii(defaultLanguage_);
    for (auto& language : supportedLanguages_) language = Utils::ToLowerAscii(language);
    for (auto& entry : entries_) entry.Init();
}

template <class ValueOf>
TextTable Catalog::buildTable(std::string_view language, ValueOf valueOf) const {
    TextTable table;
    table.reserve(entries_.size());
    for (const auto& entry : entries_) {
        // try_emplace leaves an existing key alone, so the earlier entry wins. The value functions
        // return references, so a text is copied only when it goes into the table.
        if (const auto* l = entry.FindLocalization(language)) table.try_emplace(entry.TextKey(), valueOf(*l));
    }
    return table;
}

TextTable Catalog::GetValues(std::string_view language) const {
    return buildTable(language,
                      [](const localization::Localization& l) -> const std::string& { return l.GetValue(); });
}

TextTable Catalog::GetValues(std::string_view language, std::string_view country) const {
    return buildTable(language, [country](const localization::Localization& l) -> const std::string& {
        return l.GetValue(country);
    });
}

std::unordered_map<std::string, LanguageOptions> Catalog::GetLanguageOrientations() const {
    std::unordered_map<std::string, LanguageOptions> out;
    // The map comes from languageOptions_ alone; the strings in languageOrientations_ play no part
    // in it.
    for (const auto& options : languageOptions_) out.try_emplace(options.Language(), options);
    return out;
}

const LanguageOptions* Catalog::GetLanguageOptions(std::string_view language) const {
    for (const auto& options : languageOptions_)
        if (options.Language() == language) return &options;
    return nullptr;
}

std::vector<std::string> Catalog::CheckConsistency() const {
    std::vector<std::string> out;
    Utils::Check(Utils::MatchTwoLetterPattern(defaultLanguage_),
                 std::string(Message::CatalogInvalidDefaultLanguage), out);
    for (const auto& language : supportedLanguages_) {
        Utils::Check(Utils::MatchTwoLetterPattern(language),
                     std::string(Message::CatalogInvalidSupportedLanguage), out);
        Utils::Check(GetLanguageOptions(language) != nullptr,
                     Message::Format(Message::LanguageOptionsMissingLocalization, {language}), out);
    }
    // The set drops repeats, so a smaller size means a code was listed twice: "en", "it", "en"
    // gives 2 against 3.
    const std::unordered_set<std::string> distinct(supportedLanguages_.begin(), supportedLanguages_.end());
    Utils::Check(distinct.size() == supportedLanguages_.size(),
                 std::string(Message::CatalogDuplicatedSupportedLanguage), out);
    // An empty supported list fails here too, whatever the default is.
    Utils::Check(distinct.count(defaultLanguage_) > 0,
                 std::string(Message::CatalogUnsupportedDefaultLanguage), out);
    Utils::Check(!entries_.empty(), std::string(Message::CatalogEmpty), out);
    std::unordered_set<std::string_view> seenKeys;
    seenKeys.reserve(entries_.size());
    for (const auto& entry : entries_) {
        entry.CheckConsistency(supportedLanguages_, out);
        // insert() reports false for a key already in the set, so a key used three times fails
        // twice. Entries with empty keys count as repeats of one another.
        const bool firstTime = seenKeys.insert(entry.TextKey()).second;
        Utils::Check(firstTime, Message::Format(Message::CatalogDuplicatedEntry, {entry.TextKey()}), out);
    }
    return out;
}

std::string Catalog::ToString() const {
    return CatalogJson::dump(ToJson());
}

CatalogParseResult Catalog::Parse(std::string_view text) {
    CatalogParseResult result;
    // No exceptions: a broken file is an ordinary outcome here, reported with the parser's reason.
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // The catalog member stays empty on this path, which is how a caller tells failure from
        // success.
        result.error = std::string("Localization Catalog is not valid JSON: ") + e.what();
        return result;
    }
    if (!document.is_object()) {
        result.error = "Localization Catalog is not a JSON object.";
        return result;
    }
    // Missing or mistyped fields do not fail here: error stays empty and the catalogue may still
    // break rules, which only CheckConsistency() shows.
    result.catalog = FromJson(document);
    return result;
}

Catalog Catalog::FromJson(const nlohmann::json& object) {
    Catalog c;
    c.defaultLanguage_ = CatalogJson::readString(object, "defaultLanguage");
    c.supportedLanguages_ = CatalogJson::readStrings(object, "supportedLanguages");
    c.languageOptions_ = CatalogJson::readRecords<LanguageOptions>(object, "languageOptions");
    c.languageOrientations_ = CatalogJson::readStrings(object, "languageOrientations");
    c.entries_ = CatalogJson::readRecords<Entry>(object, "entries");
    return c;
}

nlohmann::ordered_json Catalog::ToJson() const {
    // ordered_json keeps keys in the order they are added, so the order of these statements is the
    // order in the written text.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["defaultLanguage"] = defaultLanguage_;
    j["supportedLanguages"] = supportedLanguages_;
    auto options = nlohmann::ordered_json::array();
    for (const auto& o : languageOptions_) options.push_back(o.ToJson());
    j["languageOptions"] = std::move(options);
    j["languageOrientations"] = languageOrientations_;
    auto entries = nlohmann::ordered_json::array();
    for (const auto& e : entries_) entries.push_back(e.ToJson());
    j["entries"] = std::move(entries);
    return j;
}

}  // namespace ferlow
