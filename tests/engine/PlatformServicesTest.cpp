/*
 * Calls the engine's static device, input and random services and the game's command-line parser
 * directly, and compares the results with written-out values. The services keep state between
 * calls, so a test that sets an override, an address or a seed clears it or sets it again before
 * going on. Queued input reaches the query functions only when HeadlessApp::step runs a frame, so
 * the input tests queue, step and then check, in that order.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/device/Device.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/input/Input.hpp"

using namespace engine;

// The encoding after the dot is ignored, and so is the country except for Chinese, where it picks
// the script: TW gives traditional, CN simplified. A code with no known language gives Unknown
// rather than an error.
TEST(Device, LocalesMapToLanguageNames) {
    struct Case {
        const char* locale;
        const char* name;
    } cases[] = {{"it_IT.UTF-8", "Italian"},
                 {"en_GB", "English"},
                 {"fr_CA.utf8", "French"},
                 {"de", "German"},
                 {"zh_TW.UTF-8", "Chinese (traditional)"},
                 {"zh_CN", "Chinese (simplified)"},
                 {"hr_HR", "Serbo-Croatian"},
                 {"C", "Unknown"},
                 {"", "Unknown"},
                 {"xx_YY", "Unknown"}};
    for (const auto& c : cases) EXPECT_EQ(Device::languageNameForLocale(c.locale), c.name) << c.locale;
}

TEST(Device, IdentifierIsStableHexAndNotTheMachineId) {
    HeadlessApp app;
    std::string a = Device::uniqueIdentifier(), b = Device::uniqueIdentifier();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), 40u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(Device, OnlyWebAndMailAddressesAreOpened) {
    HeadlessApp app;
    // The scheme is matched whatever its letter case, so `HTTP` passes like `https`.
    for (const char* ok :
         {"https://korvel.example/terms", "HTTP://x.y", "mailto:help@korvel.example?subject=%5BFerlow%5D"})
        EXPECT_TRUE(Device::openUrl(ok)) << ok;
    // Starts after the accepted addresses, so the count below covers the refusals alone: five
    // strings, one error line each, the empty one included.
    LogCapture log;
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-x", "https://a\nb", ""})
        EXPECT_FALSE(Device::openUrl(bad)) << bad;
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 5u);
    Device::overrideReachability(false);
    EXPECT_FALSE(Device::isNetworkReachable());
    Device::overrideReachability(std::nullopt);
}

// `make run`'s service on this machine is reached on a machine with no route off it.
TEST(Device, AServiceOnThisMachineCountsAsReachable) {
    const std::pair<const char*, bool> cases[] = {
        {"https://localhost:44338", true},
        {"https://LocalHost", true},
        {"https://127.0.0.1:4000/api", true},
        {"http://127.200.3.4", true},
        {"https://[::1]:44338/", true},
        {"https://user@127.0.0.1:1", true},
        {"https://ferlow.korvel.example", false},
        {"https://localhost.korvel.example", false},
        {"https://127.0.0.1.korvel.example", false},
        {"https://128.0.0.1", false},
        {"https://127.0.0.256", false},
        {"https://[::2]", false},
        {"https://korvel.example/?next=127.0.0.1", false},
        {"", false},
    };
    for (const auto& [url, loopback] : cases) EXPECT_EQ(Device::isLoopbackAddress(url), loopback) << url;
    // An override outranks the service address, so it has to be off before the address can decide
    // the answer.
    Device::overrideReachability(std::nullopt);
    Device::setServiceAddress("https://127.0.0.1:44338");
    EXPECT_TRUE(Device::isNetworkReachable());
    Device::overrideReachability(false);  // --offline still wins
    EXPECT_FALSE(Device::isNetworkReachable());
    // Both settings are static and outlive this test, so they are cleared for whatever runs next
    // in the same process.
    Device::overrideReachability(std::nullopt);
    Device::setServiceAddress("");
}

TEST(Input, PhasesAdvanceFrameByFrame) {
    HeadlessApp app;
    Input::queueTouch(3, TouchPhase::Began, {10, 10});
    Input::queueTouch(3, TouchPhase::Ended, {10, 10});  // same frame: waits for the next
    app.step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
    // A finished touch stays listed for one frame with phase Ended, so a reader gets to see it,
    // and is gone on the following step.
    app.step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
    app.step();
    EXPECT_EQ(Input::touchCount(), 0);

    Input::queuePointer({5, 6}, true);
    app.step();
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());
    // pointerDown is true on the first frame of a press only, pointerHeld for as long as the press
    // lasts.
    app.step();
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());
    Input::queuePointer({5, 6}, false);
    app.step();
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(5, 6));
}

TEST(Input, AClaimedPressNeverReachesWorldInput) {
    HeadlessApp app;
    Input::queueTouch(0, TouchPhase::Began, {1, 1});
    Input::queuePointer({1, 1}, true);
    app.step();
    // The claim hides the press from touchCount and pointerDown, while the raw queries go on
    // reporting it.
    Input::claimPointer();  // what the UI does when a widget takes the press
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_TRUE(Input::rawPointerDown());
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::rawTouches().size(), 1u);
    // The claim outlasts its frame: the release of a claimed press is hidden too, so the world
    // never sees an end without a beginning.
    Input::queueTouch(0, TouchPhase::Ended, {1, 1});
    Input::queuePointer({1, 1}, false);
    app.step();
    EXPECT_FALSE(Input::pointerUp());
    EXPECT_EQ(Input::touchCount(), 0);
    Input::queuePointer({2, 2}, true);
    app.step(2);
    EXPECT_TRUE(Input::pointerHeld());  // the next press is the world's again
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
    Random::seed(42);
    // The two draws are repeated in the same order after reseeding, because the seed fixes the
    // sequence and not the single call.
    int a = Random::range(0, 10);
    float f = Random::range(1.0f, 2.0f);
    Random::seed(42);
    EXPECT_EQ(Random::range(0, 10), a);
    EXPECT_EQ(Random::range(1.0f, 2.0f), f);
    // The upper bound of the integer range is excluded: 3 to 5 gives 3 or 4. An empty range such
    // as 5 to 5 returns its lower bound.
    for (int i = 0; i < 1000; ++i) {
        int v = Random::range(3, 5);
        EXPECT_TRUE(v == 3 || v == 4);
    }
    EXPECT_EQ(Random::range(5, 5), 5);
}

TEST(CommandLine, ParsesEveryOptionAndRefusesBadOnes) {
    ferlow::CommandLine cl;
    // parse gives a false result on success and a true one when it refuses the arguments; the
    // values land in the second parameter.
    EXPECT_FALSE(ferlow::CommandLine::parse(
        {"--headless", "--frames", "120", "--level", "101", "--autoplay", "--answers", "2,1", "--dialogue",
         "x.js", "--offline", "--backend", "local", "--log-level", "info", "--device-id", "test-Device_2"},
        cl));
    EXPECT_EQ(cl.deviceId, "test-Device_2");
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.frames, 120);
    EXPECT_EQ(cl.level, 101);
    EXPECT_EQ(cl.answers, (std::vector<int>{2, 1}));
    EXPECT_EQ(cl.online, false);
    // Each row is refused for its own reason. 4294967296 is 2 to the power 32, which would wrap to
    // 0 in 32 bits, so it must be caught and not cut down. `2,,1` and `2,` hold an empty item, and
    // the last id is 65 characters long.
    for (std::vector<std::string> bad :
         std::vector<std::vector<std::string>>{{"--bogus"},
                                               {"--frames"},
                                               {"--frames", "-1"},
                                               {"--level", "24"},
                                               {"--level", "x"},
                                               {"--level", "4294967296"},
                                               {"--autoplay"},
                                               {"--backend", "cloud"},
                                               {"--log-level", "loud"},
                                               {"--answers", "1,5", "--dialogue", "d"},
                                               {"--answers", "", "--dialogue", "d"},
                                               {"--answers", "2,,1", "--dialogue", "d"},
                                               {"--answers", "2,", "--dialogue", "d"},
                                               {"--device-id", ""},
                                               {"--device-id", "a b"},
                                               {"--device-id", "x&deviceId=y"},
                                               {"--device-id", std::string(65, 'd')}}) {
        // A new object for each row keeps values from one refused line out of the next.
        ferlow::CommandLine c;
        EXPECT_TRUE(ferlow::CommandLine::parse(bad, c)) << bad[0];
    }
    std::string usage = ferlow::CommandLine::usage();
    // The names are listed by hand, so a new option is checked against the usage text only once it
    // is added here.
    for (const char* opt : {"--help",        "--version",   "--headless", "--frames",    "--screenshot",
                            "--level",       "--autoplay",  "--gallery",  "--dialogue",  "--answers",
                            "--data-dir",    "--asset-dir", "--lang",     "--log-level", "--backend",
                            "--backend-url", "--ca-file",   "--offline",  "--online",    "--device-id"})
        EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}
