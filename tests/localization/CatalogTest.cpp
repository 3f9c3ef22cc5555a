// The catalogue model: reading, normalisation, tables by language and country, language options,
// the two-letter pattern, JSON text of the records, and the consistency rules in their order.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "game/localization/Catalog.hpp"
#include "game/localization/Message.hpp"
#include "game/localization/Utils.hpp"

#include <string>
#include <vector>

namespace {

using ferlow::Catalog;
using ferlow::Message;
using ferlow::localization::Utils;

// Uses EXPECT because the ASSERT macros need a function that returns void. On a failed read the
// test is marked failed and gets an empty catalogue, instead of dereferencing an empty optional.
Catalog load(const std::string& json) {
    auto catalog = Utils::LoadCatalogFromText(json);
    EXPECT_TRUE(catalog.has_value()) << json;
    return catalog ? std::move(*catalog) : Catalog();
}

// One entry: key plus (language, value, variants-json) triples.
std::string entry(const std::string& key, const std::vector<std::vector<std::string>>& localizations) {
    // The strings are pasted in without escaping, so keys and values must hold no quotes or
    // backslashes.
    std::string out = R"({"textKey":")" + key + R"(","localizations":[)";
    for (size_t i = 0; i < localizations.size(); ++i) {
        const auto& l = localizations[i];
        // The third string is raw JSON, not text. With only two strings the localization gets an
        // empty list: {"it", "x"} ends in "variants":[]. The first two strings must be there, as
        // they are read unchecked.
        out += (i ? "," : "") + std::string(R"({"language":")") + l[0] + R"(","defaultValue":")" + l[1] +
               R"(","variants":)" + (l.size() > 2 ? l[2] : "[]") + "}";
    }
    return out + "]}";
}

// The head is the inside of a JSON object without braces. It must not be empty or end in a comma,
// because the comma before "entries" is added here.
std::string catalog(const std::string& head, const std::vector<std::string>& entries) {
    std::string out = "{" + head + R"(,"entries":[)";
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
    return out + "]}";
}

const std::string kHead =
    R"("defaultLanguage":"it","supportedLanguages":["it","en","fr"],)"
    R"("languageOptions":[{"language":"it","isRightToLeft":false},{"language":"en","isRightToLeft":false},)"
    R"({"language":"fr","isRightToLeft":false}],"languageOrientations":[])";

// Languages become lower case and countries upper case on reading, while text keys and the
// languages inside the options stay as written. The input uses the opposite case wherever a change
// is expected.
TEST(Catalog, NormalisesLanguagesAndCountriesButNotKeysOrOptions) {
    Catalog c = load(catalog(
        R"("defaultLanguage":"IT","supportedLanguages":["It","EN"],"languageOptions":[{"language":"AR","isRightToLeft":true}])",
        {entry("Mixed_Key", {{"EN", "Colour", R"([{"country":"us","value":"Color"}])"}})}));
    EXPECT_EQ(c.DefaultLanguage(), "it");
    EXPECT_EQ(c.SupportedLanguages(), (std::vector<std::string>{"it", "en"}));
    ASSERT_EQ(c.Entries().size(), 1u);
    EXPECT_EQ(c.Entries()[0].TextKey(), "Mixed_Key");
    EXPECT_EQ(c.Entries()[0].Localizations()[0].Language(), "en");
    EXPECT_EQ(c.Entries()[0].Localizations()[0].Variants()[0].Country(), "US");
    EXPECT_EQ(c.LanguageOptionsList()[0].Language(), "AR");

    // An upper-case localization is found by a lower-case request, and requests are exact.
    EXPECT_EQ(c.GetValues("en").at("Mixed_Key"), "Colour");
    // The stored language is "en" by now and the request itself is not normalised, so callers must
    // pass lower case.
    EXPECT_TRUE(c.GetValues("EN").empty());
    EXPECT_TRUE(c.GetValues("en").count("mixed_key") == 0);
}

// Requests are compared exactly with options that were never normalised. Options written as "AR"
// are therefore missed by a request for "ar", even though "ar" is a supported language.
TEST(Catalog, LanguageOptionsWrittenInUpperCaseAreNeverFound) {
    Catalog c = load(catalog(
        R"("defaultLanguage":"he","supportedLanguages":["he","ar"],"languageOptions":[{"language":"AR","isRightToLeft":true},{"language":"he","isRightToLeft":true},{"language":"he","isRightToLeft":false}])",
        {entry("k", {{"he", "x"}, {"ar", "y"}})}));
    EXPECT_EQ(c.GetLanguageOptions("ar"), nullptr);
    ASSERT_NE(c.GetLanguageOptions("he"), nullptr);
    EXPECT_TRUE(c.GetLanguageOptions("he")->IsRightToLeft());
    auto orientations = c.GetLanguageOrientations();
    // The orientation map is keyed by the same unchanged spelling, so it has "AR" and no "ar".
    EXPECT_EQ(orientations.count("ar"), 0u);
    EXPECT_EQ(orientations.count("AR"), 1u);
    // A language named twice keeps its first options, as GetLanguageOptions does.
    EXPECT_TRUE(orientations.at("he").IsRightToLeft());
}

// The key "both" stands in two entries, and its first entry names Italian twice. This covers a
// repeated localization and a repeated entry with one catalogue.
TEST(Catalog, TablesTakeTheFirstLocalizationAndSkipMissingLanguages) {
    Catalog c = load(catalog(kHead, {entry("both", {{"it", "primo"}, {"en", "first"}, {"it", "secondo"}}),
                                     entry("no_french", {{"it", "ciao"}, {"en", "hello"}}),
                                     entry("both", {{"it", "ripetuto"}, {"fr", "répété"}})}));
    auto it = c.GetValues("it");
    auto fr = c.GetValues("fr");
    EXPECT_EQ(it.at("both"), "primo");
    EXPECT_EQ(it.at("no_french"), "ciao");
    // No fallback to the default language for a key that French lacks.
    EXPECT_EQ(fr.count("no_french"), 0u);
    // A repeated key keeps the value of its first entry that has the language.
    EXPECT_EQ(fr.at("both"), "répété");
    // Three entries give two rows, because the second "both" adds nothing to the Italian table.
    EXPECT_EQ(it.size(), 2u);

    std::string value;
    // The return value tells whether the entry has the language; the text comes back through the
    // first argument.
    EXPECT_TRUE(c.Entries()[1].GetValue(value, "en"));
    EXPECT_EQ(value, "hello");
    EXPECT_FALSE(c.Entries()[1].GetValue(value, "fr"));
}

TEST(Catalog, CountryVariants) {
    // Both variants end up as "US" once "us" is normalised, and the first one wins, so "Second"
    // must not appear.
    Catalog c = load(catalog(
        kHead,
        {entry("colour",
               {{"en", "Colour", R"([{"country":"us","value":"Color"},{"country":"US","value":"Second"}])"}}),
         entry("plain", {{"en", "Plain"}})}));
    // Only the exact "US" picks the variant. "GB" has none, "us" does not match the stored upper
    // case, and an empty country asks for none, so all three get the default "Colour". The entry
    // without variants must give "Plain" for each country.
    struct Case {
        const char* country;
        const char* colour;
    } cases[] = {{"US", "Color"}, {"GB", "Colour"}, {"us", "Colour"}, {"", "Colour"}};
    for (const auto& k : cases) {
        auto table = c.GetValues("en", k.country);
        EXPECT_EQ(table.at("colour"), k.colour) << k.country;
        EXPECT_EQ(table.at("plain"), "Plain") << k.country;
    }
    std::string value;
    EXPECT_TRUE(c.Entries()[0].GetValue(value, "en", "US"));
    EXPECT_EQ(value, "Color");
    // Asked directly, a localization also falls back to its default value for a country it does
    // not list.
    EXPECT_EQ(c.Entries()[0].Localizations()[0].GetValue("ZZ"), "Colour");
}

// Exactly two ASCII letters in either case match. "é" is the telling case: it takes two bytes in
// UTF-8, so a check of the length alone would let it through.
TEST(Catalog, TwoLetterPattern) {
    struct Case {
        const char* code;
        bool ok;
    } cases[] = {{"it", true},  {"IT", true},  {"iT", true},   {"", false},    {"ita", false}, {"i", false},
                 {"i1", false}, {"1t", false}, {"it ", false}, {" it", false}, {"é", false},   {"i-", false}};
    for (const auto& k : cases) EXPECT_EQ(Utils::MatchTwoLetterPattern(k.code), k.ok) << '"' << k.code << '"';
}

// The variant is written with its value before its country, yet comes out country first. The
// output order is thus fixed by the records and not by the input, and the text shows the
// normalised "en" and "GB".
TEST(Catalog, ToStringGivesCompactJsonInFieldOrder) {
    Catalog c = load(catalog(kHead, {entry("k", {{"EN", "v", R"([{"value":"x","country":"gb"}])"}})}));
    const auto& l = c.Entries()[0].Localizations()[0];
    EXPECT_EQ(l.Variants()[0].ToString(), R"({"country":"GB","value":"x"})");
    EXPECT_EQ(l.ToString(),
              R"({"language":"en","defaultValue":"v","variants":[{"country":"GB","value":"x"}]})");
    EXPECT_EQ(
        c.Entries()[0].ToString(),
        R"({"textKey":"k","localizations":[{"language":"en","defaultValue":"v","variants":[{"country":"GB","value":"x"}]}]})");
    const std::string text = c.ToString();
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(
        text.rfind(
            R"({"defaultLanguage":"it","supportedLanguages":["it","en","fr"],"languageOptions":[{"language":"it","isRightToLeft":false},)",
            0),
        0u);
    // The text reads back into the same catalogue.
    EXPECT_EQ(load(text).ToString(), text);
}

// A text is refused when it is empty, malformed, cut short, followed by extra characters, or valid
// JSON whose top level is not an object. Each refusal logs one error, hence six lines for six
// texts.
TEST(Catalog, ReaderRefusesOnlyTextThatIsNoJsonObject) {
    engine::LogCapture log;
    for (const char* bad : {"", "not json", "[1,2]", "\"text\"", "{\"entries\": [", "{\"a\":1}}"}) {
        EXPECT_FALSE(Utils::LoadCatalogFromText(bad).has_value()) << bad;
    }
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 6u);

    // Missing arrays and values of the wrong type read as defaults; the rules then report them.
    Catalog c = load(
        R"({"defaultLanguage":5,"supportedLanguages":"it","entries":[7,{"textKey":["x"],"localizations":[{"language":"it","defaultValue":null,"variants":[3]}]}]})");
    EXPECT_EQ(c.DefaultLanguage(), "");
    EXPECT_TRUE(c.SupportedLanguages().empty());
    // The entry 7 is not dropped: it counts as an entry with default contents, so the next one
    // sits at index 1. The variant 3 is kept in the same way.
    ASSERT_EQ(c.Entries().size(), 2u);
    EXPECT_EQ(c.Entries()[1].TextKey(), "");
    EXPECT_EQ(c.Entries()[1].Localizations()[0].Variants().size(), 1u);
    EXPECT_FALSE(c.CheckConsistency().empty());
}

// All three supported languages have options and a non-empty value, and the variant has a
// two-letter country and a value. Adding a language to kHead means adding a localization here too.
TEST(Catalog, WellFormedCatalogPassesEveryRule) {
    Catalog c = load(catalog(
        kHead, {entry("a", {{"it", "a"}, {"en", "a"}, {"fr", "a", R"([{"country":"ca","value":"b"}])"}})}));
    EXPECT_TRUE(c.CheckConsistency().empty());
}

TEST(Catalog, ConsistencyRulesReportInOrder) {
    // Expected lines are built from the same templates as the real ones, so this test pins which
    // rules report, with which arguments and in which order, but not their wording.
    auto f = [](std::string_view m, std::initializer_list<std::string_view> a = {}) {
        return Message::Format(m, a);
    };
    // In the first case the options spelled "DE" do not serve "de", so its options count as
    // missing. In the second, "EN" becomes "en" and duplicates it, "gbr" is reported as "GBR", and
    // entry "k" lacks both Italian and French but gets a single missing-localization line. The
    // repeated key comes last, after the checks of the single entries.
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> messages;
    } cases[] = {
        {"catalogue level",
         catalog(
             R"("defaultLanguage":"ita","supportedLanguages":["it","e1","it","de"],"languageOptions":[{"language":"it","isRightToLeft":false},{"language":"e1","isRightToLeft":false},{"language":"DE","isRightToLeft":false}])",
             {}),
         {f(Message::CatalogInvalidDefaultLanguage), f(Message::CatalogInvalidSupportedLanguage),
          f(Message::LanguageOptionsMissingLocalization, {"de"}),
          f(Message::CatalogDuplicatedSupportedLanguage), f(Message::CatalogUnsupportedDefaultLanguage),
          f(Message::CatalogEmpty)}},
        {"entries, localizations and variants",
         catalog(kHead,
                 {entry("", {{"it", "x"}, {"en", "x"}, {"fr", "x"}}),
                  entry("k", {{"i", "", R"([{"country":"gbr","value":""}])"}, {"en", "x"}, {"EN", "y"}}),
                  entry("k", {{"it", "x"}, {"en", "x"}, {"fr", "x"}})}),
         {f(Message::EntryEmptyTextKey), f(Message::EntryInvalidLanguage, {"k"}),
          f(Message::EntryEmptyDefaultValue, {"k", "i"}), f(Message::VariantInvalidCountry, {"k", "i"}),
          f(Message::VarientEmptyValue, {"k", "i", "GBR"}),
          f(Message::EntryDuplicatedLocalization, {"k", "en"}), f(Message::EntryMissingLocalization, {"k"}),
          f(Message::CatalogDuplicatedEntry, {"k"})}},
    };
    // Whole lists are compared, so an extra, absent or misplaced message fails. One broken rule
    // does not stop the later ones.
    for (const auto& k : cases) EXPECT_EQ(load(k.json).CheckConsistency(), k.messages) << k.name;
}

TEST(Catalog, MessagesFillPlaceholdersAndKeepEverythingElse) {
    EXPECT_EQ(Message::Format(Message::VarientEmptyValue, {"k", "en", "GB"}),
              "Entry [k] in Language [en] has Variant [GB] with empty Value.");
    // An index may occur several times; each occurrence takes the same argument.
    EXPECT_EQ(Message::Format("{0}/{1}/{0}", {"a", "b"}), "a/b/a");
    // With one argument only index 0 is valid. Index 2, a name, empty braces and an unclosed brace
    // all stay in the text as they are.
    EXPECT_EQ(Message::Format("{2} {x} {} {0", {"a"}), "{2} {x} {} {0");
    EXPECT_EQ(Message::Format("x {0} y", {"{1}", "no"}), "x {1} y");  // arguments are not formats
}

}  // namespace
