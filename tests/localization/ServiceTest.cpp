// The localization service: start language, language changes with their log lines and event,
// look-ups, right-to-left, and reads from a second thread while the main thread changes language.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "game/localization/Service.hpp"
#include "localization/CatalogFixture.hpp"

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using ferlow::Service;

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class ServiceTest : public loctest::CatalogRoot {};

std::vector<std::string> infoLines(const engine::LogCapture& log) {
    return log.texts(engine::LogLevel::Info);
}

// The expected lines separate two kinds of fallback. A malformed code such as "eng" goes straight
// to the default and logs one line, while the well-formed but unsupported "de" logs the refusal
// and then the default.
TEST_F(ServiceTest, StartLanguage) {
    struct Case {
        const char* start;
        const char* language;
        std::vector<std::string> lines;
    } cases[] = {
        {"EN", "en", {"Language [en] set."}},
        {"fr", "fr", {"Language [fr] set."}},
        // Not two letters: the default, without a "not supported" line.
        {"eng", "it", {"Language [it] set."}},
        {"", "it", {"Language [it] set."}},
        {"e1", "it", {"Language [it] set."}},
        // Two letters that the catalogue does not cover.
        {"de", "it", {"Language [de] not supported.", "Default Language [it] set."}},
    };
    for (const auto& k : cases) {
        // A fresh capture for each case, opened before the service exists, because creating it
        // already logs.
        engine::LogCapture log;
        Service* s = Service::CreateInstance(k.start);
        ASSERT_NE(s, nullptr) << k.start;
        EXPECT_EQ(Service::Instance(), s);
        EXPECT_EQ(s->CurrentLanguage(), k.language) << k.start;
        EXPECT_EQ(s->DefaultLanguage(), "it");
        EXPECT_EQ(infoLines(log), k.lines) << k.start;
        // Without this the next case would get the same service back and keep its language.
        Service::DestroyInstance();
        EXPECT_FALSE(Service::IsInstantiated());
    }
}

// Catalogue look-ups match countries exactly, so the service has to turn "us" into "US" itself.
// "USA" is not two letters and counts as no country; "GB" is well formed but has no variant, so
// both show "Colour".
TEST_F(ServiceTest, StartCountryPicksVariants) {
    struct Case {
        const char* country;
        const char* colour;
    } cases[] = {{"us", "Color"}, {"US", "Color"}, {"USA", "Colour"}, {"", "Colour"}, {"GB", "Colour"}};
    for (const auto& k : cases) {
        Service* s = Service::CreateInstance("en", k.country);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetText("colour"), k.colour) << k.country;
        Service::DestroyInstance();
    }
}

TEST_F(ServiceTest, SystemLanguageStartsTheServiceWithoutArguments) {
    const char* saved = std::getenv("LC_ALL");
    // Copied into a string because the setenv call below may invalidate the pointer that getenv
    // returned.
    const std::string previous = saved ? saved : "";
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    Service* s = Service::CreateInstance();
    // Restored before the assertions: a fatal one leaves the test at once and would leak the
    // French locale into later tests.
    if (saved) {
        setenv("LC_ALL", previous.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->CurrentLanguage(), "fr");
}

// While a service exists, the arguments of a further creation are ignored and the first service
// comes back unchanged. Call DestroyInstance first to start in another language.
TEST_F(ServiceTest, SecondCreationKeepsTheFirstService) {
    Service* first = Service::CreateInstance("fr");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Service::CreateInstance("en", "us"), first);
    EXPECT_EQ(Service::CreateInstance(), first);
    EXPECT_EQ(Service::Instance()->CurrentLanguage(), "fr");
    EXPECT_EQ(first->GetText("hello"), "Bonjour");
}

TEST_F(ServiceTest, MissingOrBrokenCatalogueCreatesNoService) {
    // The first round deletes the file and the second writes a broken one in its place. Both must
    // return null, leave no instance behind and log exactly one error.
    for (bool broken : {false, true}) {
        engine::LogCapture log;
        if (broken) {
            writeCatalog("{\"entries\": [");
        } else {
            removeCatalog();
        }
        EXPECT_EQ(Service::CreateInstance("it"), nullptr);
        EXPECT_FALSE(Service::IsInstantiated());
        EXPECT_EQ(Service::Instance(), nullptr);
        const auto errors = log.texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // Only the missing file has its wording pinned; for the broken one the number of errors is
        // enough.
        if (!broken) {
            EXPECT_EQ(errors[0], "Assertion failed: Localization Catalog file not found at path: Catalog.");
        }
    }
}

// FindText tells an absent key from a present one by returning no value, while GetText turns the
// same miss into an empty string. Use the former where the difference matters.
TEST_F(ServiceTest, LookUps) {
    Service* s = Service::CreateInstance("fr");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetText("hello"), "Bonjour");
    // A key that French lacks gives no text, although the default language has one.
    EXPECT_EQ(s->FindText("only_it_en"), std::nullopt);
    EXPECT_EQ(s->GetText("only_it_en"), "");
    EXPECT_EQ(s->FindText("Hello"), std::nullopt);  // keys are case-sensitive
    EXPECT_EQ(s->FindText(""), std::nullopt);
    EXPECT_EQ(s->GetText(""), "");
    EXPECT_EQ(s->SupportedLanguages(), (std::vector<std::string>{"it", "en", "fr", "ar", "es"}));
}

// Each case starts a new service, makes one change and checks language, table, log and event
// together. From "en", the unsupported "de" logs a refusal and the switch to "it"; from "it" only
// the refusal, as the default is already current. The last case keeps "en" and logs nothing, but
// "Colour" still becomes "Color" because the country is applied.
TEST_F(ServiceTest, ChangeLanguage) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* country;
        const char* language;
        const char* colour;
        std::vector<std::string> lines;
    } cases[] = {
        {"to another", "it", "en", "", "en", "Colour", {"Language [en] set."}},
        {"upper case", "it", "FR", "", "fr", "Couleur", {"Language [fr] set."}},
        {"to the current one", "en", "en", "", "en", "Colour", {}},
        {"unsupported while the default is current",
         "it",
         "de",
         "",
         "it",
         "Colore",
         {"Language [de] not supported."}},
        {"unsupported while another is current",
         "en",
         "de",
         "",
         "it",
         "Colore",
         {"Language [de] not supported.", "Default Language [it] set."}},
        {"not two letters", "en", "deu", "", "it", "Colore", {"Language [it] set."}},
        {"country in lower case", "it", "en", "us", "en", "Color", {"Language [en] set."}},
        {"three-letter country", "it", "en", "usa", "en", "Colour", {"Language [en] set."}},
        {"country, same language", "en", "en", "US", "en", "Color", {}},
    };
    for (const auto& k : cases) {
        Service* s = Service::CreateInstance(k.from);
        ASSERT_NE(s, nullptr);
        int raised = 0;
        s->OnLanguageChanged().Subscribe([&] { ++raised; });
        // Opened after the service is created, so its start line is not counted among the lines of
        // the change.
        engine::LogCapture log;
        s->ChangeLanguage(k.to, k.country);
        EXPECT_EQ(s->CurrentLanguage(), k.language) << k.name;
        EXPECT_EQ(s->GetText("colour"), k.colour) << k.name;
        EXPECT_EQ(infoLines(log), k.lines) << k.name;
        EXPECT_EQ(raised, 1) << k.name;  // raised after every change, also when nothing changed
        Service::DestroyInstance();
    }
}

TEST_F(ServiceTest, ChangeToTheCurrentLanguageStillRebuildsTheTable) {
    Service* s = Service::CreateInstance("it");
    ASSERT_NE(s, nullptr);
    std::string edited = loctest::kCatalog;
    // The 6 covers the four letters and both quotes. Only the first match is replaced, which is
    // the Italian value of "hello".
    edited.replace(edited.find("\"Ciao\""), 6, "\"Salve\"");
    writeCatalog(edited);
    // Editing the file has no effect by itself; the catalogue is read again on the next change,
    // even one to the same language.
    EXPECT_EQ(s->GetText("hello"), "Ciao");
    s->ChangeLanguage("it");
    EXPECT_EQ(s->GetText("hello"), "Salve");
}

// A change needs the file again. When it cannot be read, the current language and its table both
// stay, so they never disagree, but subscribers are still called once and must not take the event
// as proof of a new language.
TEST_F(ServiceTest, CatalogueLostAfterStartKeepsTheTableInUse) {
    Service* s = Service::CreateInstance("en");
    ASSERT_NE(s, nullptr);
    removeCatalog();
    int raised = 0;
    s->OnLanguageChanged().Subscribe([&] { ++raised; });
    engine::LogCapture log;
    s->ChangeLanguage("fr");
    EXPECT_EQ(s->CurrentLanguage(), "en");
    EXPECT_EQ(s->GetText("hello"), "Hello");
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(log.texts(engine::LogLevel::Error).empty());
}

TEST_F(ServiceTest, RightToLeft) {
    struct Case {
        const char* language;
        bool rightToLeft;
    } cases[] = {{"ar", true}, {"it", false}, {"en", false}, {"es", false}};  // Spanish has no options
    // One service goes through all the cases, so Italian right after Arabic also shows that the
    // flag is cleared again.
    Service* s = Service::CreateInstance("it");
    ASSERT_NE(s, nullptr);
    for (const auto& k : cases) {
        s->ChangeLanguage(k.language);
        EXPECT_EQ(s->IsLanguageRightToLeft(), k.rightToLeft) << k.language;
    }
}

TEST_F(ServiceTest, SubscribersRunInOrderAndMayUnsubscribeWhileRaised) {
    Service* s = Service::CreateInstance("it");
    ASSERT_NE(s, nullptr);
    auto& event = s->OnLanguageChanged();
    std::vector<int> calls;
    // Declared ahead of the subscriptions because the second subscriber captures it by reference.
    // By the time the event is raised it holds the real token, not this starting 0.
    ferlow::LanguageChangedEvent::Token third = 0;
    event.Subscribe([&] { calls.push_back(1); });
    event.Subscribe([&] {
        calls.push_back(2);
        event.Unsubscribe(third);
    });
    third = event.Subscribe([&] { calls.push_back(3); });
    event.Subscribe([&] { calls.push_back(4); });
    s->ChangeLanguage("en");
    // The third is removed while the event is running and must be skipped in that same round,
    // without the fourth being lost.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 4}));
    calls.clear();
    // The second subscriber now unsubscribes a token that is already gone, which must change
    // nothing.
    s->ChangeLanguage("en");
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 4}));

    Service::DestroyInstance();
    EXPECT_FALSE(Service::IsInstantiated());
    Service::DestroyInstance();  // nothing left to destroy
}

// The three reads are separate calls and a change may fall between them, so "Ciao" next to
// "Colour" is allowed. Each value on its own must come from a complete Italian or English table;
// an empty or mixed-up string counts as bad.
TEST_F(ServiceTest, SecondThreadReadsWholeTablesWhileTheLanguageChanges) {
    Service* s = Service::CreateInstance("it");
    ASSERT_NE(s, nullptr);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> bad{0};
    // The reader only counts mismatches, and the main thread checks the total after the join.
    std::thread reader([&] {
        while (!done.load()) {
            Service* service = Service::Instance();
            const std::string hello = service->GetText("hello");
            const std::string colour = service->GetText("colour");
            const std::string language = service->CurrentLanguage();
            if (hello != "Ciao" && hello != "Hello") ++bad;
            if (colour != "Colore" && colour != "Colour" && colour != "Color") ++bad;
            if (language != "it" && language != "en") ++bad;
            ++reads;
        }
    });
    // Odd rounds go to Italian and even ones to English, and each third round adds the country.
    // Round 0 is "en" with "us" and gives "Color", round 2 is plain "en" and gives "Colour", so
    // all three accepted spellings really occur.
    for (int i = 0; i < 200; ++i) s->ChangeLanguage(i % 2 ? "it" : "en", i % 3 ? "" : "us");
    // Make sure the reader has overlapped with at least some of the changes.
    while (reads.load() < 100) std::this_thread::yield();
    // The reader must have ended before the fixture destroys the service it is reading from, so
    // the flag and the join belong inside the test.
    done = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
