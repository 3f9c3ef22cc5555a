/*
 * Sends events through the static analytics and social interfaces, then compares what reached the
 * file, the capture and the log. The analytics fixture clears the shared static state around each
 * test, and its headless app supplies the data folder the file lives in. An event takes two paths:
 * a capture hears it at once, while the file takes it only after initialize(). The file tests
 * therefore prepare the file first, initialise, send, and read the whole file back. The social
 * test stands apart from the fixture and resets its own layer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FileSizeLimit.hpp"
#include "engine/analytics/Analytics.hpp"
#include "engine/analytics/AnalyticsCapture.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Settings.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/social/Social.hpp"

using namespace engine;

namespace {

// Binary mode keeps the bytes as written, so line ends and sizes compare exactly. A file that
// can't be opened reads as an empty string.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AnalyticsTest : public ::testing::Test {
protected:
    // Analytics and Settings are static and outlive the fixture, so both are put back before and
    // after each test; otherwise an initialised log or a changed path would leak into the next
    // one.
    void SetUp() override {
        Analytics::reset();
        Settings::set("analyticsFile", "");
    }
    void TearDown() override {
        Analytics::reset();
        Settings::set("analyticsFile", "");
    }
    // As a member it is built before SetUp and destroyed after TearDown, so both run while the app
    // exists.
    HeadlessApp app;
};

}  // namespace

TEST_F(AnalyticsTest, EventsBecomeTheirJsonLines) {
    // The event is held as a function so that it is sent inside the loop, once that case's capture
    // is listening.
    struct Case {
        std::function<void()> send;
        std::string line;
    };
    const std::vector<Case> cases = {
        {[] { Analytics::progressionEvent(ProgressionStatus::Start, "world0", "level5"); },
         R"({"event":"progression","status":"Start","progression":["world0","level5"]})"},
        {[] { Analytics::progressionEvent(ProgressionStatus::Complete, "world1", "level12", "stars4", 9); },
         R"({"event":"progression","status":"Complete","progression":["world1","level12","stars4"],"score":9})"},
        {[] { Analytics::progressionEvent(ProgressionStatus::Fail, "world0", "level0"); },
         R"({"event":"progression","status":"Fail","progression":["world0","level0"]})"},
        {[] { Analytics::designEvent("tutorial:start:roads"); },
         R"({"event":"design","id":"tutorial:start:roads"})"},
        // Text that could break a line of the file is escaped, never written raw.
        {[] { Analytics::designEvent("a\"b\nc"); }, R"({"event":"design","id":"a\"b\nc"})"},
    };
    for (const auto& c : cases) {
        // A new capture for each case starts empty, so a count of one shows that one call gives
        // one line. Captured lines carry no line end; the file adds it.
        AnalyticsCapture capture;
        c.send();
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0], c.line);
    }
}

TEST_F(AnalyticsTest, WritesOneLinePerEventOnlyOnceInitialised) {
    AnalyticsCapture capture;
    const auto path = app.dataDir() / "analytics.jsonl";
    EXPECT_EQ(Analytics::filePath(), path);

    Analytics::designEvent("early");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(capture.hasDesign("early"));  // the sink hears everything

    Analytics::initialize();
    Analytics::progressionEvent(ProgressionStatus::Start, "world0", "level5");
    Analytics::initialize();  // a second start keeps what was written
    Analytics::designEvent("tutorial:finish:roads");
    // "early" is missing here: events sent before initialisation are not kept back and written
    // later.
    EXPECT_EQ(readFile(path),
              "{\"event\":\"progression\",\"status\":\"Start\",\"progression\":[\"world0\",\"level5\"]}\n"
              "{\"event\":\"design\",\"id\":\"tutorial:finish:roads\"}\n");
    EXPECT_EQ(capture.designIds(), (std::vector<std::string>{"early", "tutorial:finish:roads"}));
}

TEST_F(AnalyticsTest, TheFileIsRotatedAtOneMebibyteKeepingOneOlderFile) {
    const auto path = app.dataDir() / "analytics.jsonl";
    auto old = path;
    old += ".1";
    const std::string event = "{\"event\":\"design\",\"id\":\"next\"}\n";
    // The event takes 31 bytes with its line end, so the filler is 1048576 - 31 - 1 = 1048544
    // letters plus a line end. One more event brings the file to exactly 1048576 bytes.
    const std::string nearlyFull = std::string(1024 * 1024 - event.size() - 1, 'x') + '\n';
    { std::ofstream(path, std::ios::binary) << nearlyFull; }
    Analytics::initialize();
    Analytics::designEvent("next");  // fits exactly
    EXPECT_EQ(readFile(path), nearlyFull + event);
    EXPECT_FALSE(std::filesystem::exists(old));

    Analytics::designEvent("next");  // would pass the limit: the full file becomes the old one
    EXPECT_EQ(readFile(old), nearlyFull + event);
    EXPECT_EQ(readFile(path), event);

    { std::ofstream(path, std::ios::binary | std::ios::app) << nearlyFull; }
    Analytics::designEvent("next");  // a second rotation replaces the older file
    // The live file held the 31-byte event followed by the filler, again exactly the limit. The
    // event standing first tells this older file from the one of the first rotation, where it
    // stood last.
    EXPECT_EQ(readFile(old), event + nearlyFull);
    EXPECT_EQ(readFile(path), event);
}

// A full disk cut a line short and the next event went on after the fragment; a line torn by an
// earlier run's end must not swallow the next event either.
TEST_F(AnalyticsTest, TheFileHoldsWholeLinesOnly) {
    const auto path = app.dataDir() / "analytics.jsonl";
    const std::string first = "{\"event\":\"design\",\"id\":\"first\"}\n";
    { std::ofstream(path, std::ios::binary) << first << "{\"event\":\"des"; }
    Analytics::initialize();
    Analytics::designEvent("next");
    // The torn fragment is cut off rather than completed with a line end, so the next event
    // directly follows the last whole line.
    const std::string whole = first + "{\"event\":\"design\",\"id\":\"next\"}\n";
    EXPECT_EQ(readFile(path), whole);

    // The disk fills up ten bytes into the next line.
    LogCapture log;
    {
        // The 63 bytes already there plus 10 make a limit of 73, too little for the event's line.
        // The block ends before the next event, which has to find room again.
        ferlow::testing::FileSizeLimit full(whole.size() + 10);
        Analytics::designEvent("lost-to-the-full-disk");
    }
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 1u);
    // The partial line is already gone before another event is sent, so a reader never has to wait
    // for the next write to see whole lines.
    EXPECT_EQ(readFile(path), whole);
    Analytics::designEvent("after");
    EXPECT_EQ(readFile(path), whole + "{\"event\":\"design\",\"id\":\"after\"}\n");
}

TEST_F(AnalyticsTest, AnUnwritableFileCostsOneErrorLineAndNoEvent) {
    // A folder where the file should be: appending fails.
    Settings::set("analyticsFile", app.dataDir().string());
    LogCapture log;
    AnalyticsCapture capture;
    Analytics::initialize();
    Analytics::designEvent("one");
    Analytics::designEvent("two");
    // Both appends fail but only the first is reported, so a lasting fault does not fill the log.
    // The capture still gets both events.
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(capture.designIds().size(), 2u);

    const auto other = app.dataDir() / "elsewhere" / "events.jsonl";
    Settings::set("analyticsFile", other.string());
    // The new path takes effect without another initialize(), and the missing "elsewhere" folder
    // is made on the way.
    Analytics::designEvent("three");
    EXPECT_EQ(readFile(other), "{\"event\":\"design\",\"id\":\"three\"}\n");
    Settings::set("analyticsFile", "relative.jsonl");  // inside the data folder
    EXPECT_EQ(Analytics::filePath(), app.dataDir() / "relative.jsonl");
}

TEST(SocialTest, ActivationCountsOnlyAfterInitialisation) {
    Social::reset();
    LogCapture log;
    Social::activateApp();
    // A call made too early counts nothing and leaves one warning. It isn't made up for later
    // either, as the count of 1 after initialisation shows.
    EXPECT_EQ(Social::activationCount(), 0);
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);

    int callbacks = 0;
    // The callback runs before initialize() returns, and the layer already counts as initialised
    // inside it; otherwise the nested activateApp() would only warn.
    Social::initialize([&] {
        ++callbacks;
        Social::activateApp();  // what the starter does once the layer says it is ready
    });
    EXPECT_TRUE(Social::isInitialized());
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(Social::activationCount(), 1);
    Social::reset();
    EXPECT_FALSE(Social::isInitialized());
}
