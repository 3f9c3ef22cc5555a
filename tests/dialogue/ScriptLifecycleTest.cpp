// Scripts from start to end: one at a time, in the order handed over; failures finish the scene
// instead of leaving it on screen; a host torn down mid-script stops its thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StageFixture.hpp"
#include "game/dialogue/DialogueAutoPlayer.hpp"
#include "game/dialogue/DialogueEntry.hpp"

using dialogue_test::StageTest;

namespace {

class Lifecycle : public StageTest {};

TEST_F(Lifecycle, AScriptHandedOverWhileAnotherRunsWaitsItsTurn) {
    build();
    run("report('A');\nIntro_timed('a', 500);\nreport('A done');\nFinish();", "A finished");
    // The host stays up between the two: each callback notes whether it still is.
    host->RunScript(
        "report('B');\nFinish();", [this] { note("B finished"); }, "b.js");
    EXPECT_EQ(host->pendingScripts(), 1u);
    ASSERT_TRUE(pump([&] { return reported("B finished") && !host->isBusy(); }));
    EXPECT_EQ(reports(), (std::vector<std::string>{"A", "A done", "A finished", "B", "B finished"}));
    EXPECT_FALSE(host->object().activeSelf());
}

TEST_F(Lifecycle, TheHostStaysShownForTheScriptThatWaits) {
    build();
    bool shownAtFirstEnd = false;
    host->RunScript(
        "Finish();",
        [&] {
            shownAtFirstEnd = host->object().activeSelf();
            note("first");
        },
        "a.js");
    host->RunScript(
        "Finish();", [&] { note("second"); }, "b.js");
    ASSERT_TRUE(pump([&] { return reported("second") && !host->isBusy(); }));
    EXPECT_TRUE(shownAtFirstEnd);
    EXPECT_FALSE(host->object().activeSelf());
}

TEST_F(Lifecycle, TheNextScriptWaitsForTheClosingStepEvenWhenTheFirstThreadIsAlreadyGone) {
    build();
    run("Finish();", "A finished");
    host->RunScript(
        "report('B');\nFinish();", [this] { note("B finished"); }, "b.js");
    // Step until "Finish" has queued its closing step, one frame more (its first step is done),
    // then let the first script's thread end before the main thread takes the closing step.
    auto closingQueued = [&] {
        auto q = host->queuedRequests();
        return q.size() == 1 && q[0].find("Finish (close)") != std::string::npos;
    };
    ASSERT_TRUE(pump(closingQueued));
    app->step();
    ASSERT_TRUE(closingQueued());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (host->isScriptRunning() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    ASSERT_FALSE(host->isScriptRunning());
    ASSERT_TRUE(pump([&] { return reported("B finished") && !host->isBusy(); }));
    EXPECT_EQ(reports(), (std::vector<std::string>{"A finished", "B", "B finished"}));
    EXPECT_FALSE(host->object().activeSelf());
}

TEST_F(Lifecycle, ValuesDefinedByOneScriptRemainForTheNext) {
    build();
    run("var visits = 1;\nFinish();", "one");
    ASSERT_TRUE(pump([&] { return reported("one") && !host->isBusy(); }));
    run("report('visits', visits + 1);\nFinish();", "two");
    ASSERT_TRUE(pump([&] { return reported("two") && !host->isBusy(); }));
    EXPECT_TRUE(reported("visits 2"));
}

TEST_F(Lifecycle, AFailingScriptIsLoggedWithItsLineAndFinishesTheScene) {
    struct Case {
        const char* code;
        const char* error;
    };
    const Case cases[] = {
        {"Start();\n\nvar = ;", "Dialogue script \"test.js\" failed at line 3: SyntaxError"},
        {"Start();\nBringInScene('Giulia', 'offLeft', 'left');\nnotACommand();",
         "Dialogue script \"test.js\" failed at line 3: ReferenceError"},
        {"Start();\nexplode();", "Dialogue script \"test.js\" failed at line 2: Error: it broke"},
    };
    build();
    host->scriptEngine()->registerFunction("explode", [](engine::script::JsCall& c) {
        c.fail("it broke");
        return engine::script::JsValue::null();
    });
    for (const auto& c : cases) {
        log.clear();
        run(c.code, c.code);
        ASSERT_TRUE(pump([&] { return reported(c.code) && !host->isBusy(); })) << c.code;
        EXPECT_FALSE(host->object().activeSelf()) << c.code;
        auto errors = log.texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.code;
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
}

TEST_F(Lifecycle, AScriptThatEndsWithoutFinishIsFinishedForIt) {
    build();
    run("BigTitle_timed('t', 1);\nreport('done');");
    ASSERT_TRUE(runToEnd());
    EXPECT_FALSE(host->object().activeSelf());
    EXPECT_TRUE(log.contains("Dialogue script \"test.js\" ended without calling Finish"));
}

TEST_F(Lifecycle, TearingTheHostDownStopsAWaitingScript) {
    build();
    run("BringInScene('Giulia', 'offLeft', 'left');\nSay('Giulia', 'intro_title');\nreport('never');");
    ASSERT_TRUE(pump([&] { return shown(panel->nextButton); }));
    engine::SceneObject::destroy(host->object());
    app->step();  // joins the script thread on the way out
    EXPECT_TRUE(log.contains("DramaticDialogueSystem: script \"test.js\" stopped"));
    EXPECT_FALSE(reported("never"));
    EXPECT_FALSE(reported("finished"));
}

// A script that never gives the stage a command again: stopped after its budget, left to itself
// when it computes on regardless; the scene finishes as for a script error, and the next script
// runs on a fresh interpreter.
TEST_F(Lifecycle, ARunawayScriptIsStoppedAndTheSceneFinishes) {
    build();
    host->timing.scriptBudget = std::chrono::milliseconds(100);
    run("Start();\nwhile (true) {}");
    ASSERT_TRUE(runToEnd());
    EXPECT_FALSE(host->object().activeSelf());
    const std::vector<std::string> expected = {
        "Dialogue script \"test.js\" computed for more than 100 ms without a command; it is stopped",
        "Dialogue script \"test.js\" does not stop; it is left to itself"};
    EXPECT_EQ(log.texts(engine::LogLevel::Error), expected);

    log.clear();
    run("Finish();", "next finished");
    ASSERT_TRUE(pump([&] { return reported("next finished") && !host->isBusy(); }));
    EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty());
}

TEST_F(Lifecycle, AScriptPastItsMemoryLimitFailsLikeAnyOther) {
    build();
    host->scriptEngine()->setLimits({4u * 1024u * 1024u, std::chrono::milliseconds(60000)});
    run("Start();\nvar all = [];\nwhile (true) all.push({n: all.length});");
    ASSERT_TRUE(runToEnd());
    EXPECT_FALSE(host->object().activeSelf());
    auto errors = log.texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Dialogue script \"test.js\" failed at line 3: Error: alloc failed");
}

TEST_F(Lifecycle, TheGameCanQuitWhileAScriptLoopsForever) {
    build();
    run("Start();\nwhile (true) {}");
    // Past Start and into the loop: a script still waiting for Start's answer would simply end.
    ASSERT_TRUE(pump([&] { return log.contains("JS: Start") && host->scriptEngine()->inOwnCode(); }));
    engine::SceneObject::destroy(host->object());
    app->step();  // returns: the looping thread is left behind
    EXPECT_TRUE(log.contains("Dialogue script \"test.js\" does not stop; it is left to itself"));
    EXPECT_FALSE(reported("finished"));
}

TEST_F(Lifecycle, TheAutoPlayerPressesNextAndAnswersFromItsList) {
    build();
    auto& player = host->object().addComponent<ferlow::DialogueAutoPlayer>();
    player.panel = engine::Ref<ferlow::InteractiveTextController>(panel);
    player.answers = {2, 4};
    run("BringInScene('Giulia', 'offLeft', 'left');\n"
        "Say('Giulia', 'intro_title');\n"
        "var a = Choose('a', 'b', 'c', 'd');\n"
        "var b = Choose('a', 'b', '', '');\n"
        "var c = Choose('a', 'b', 'c', '');\n"
        "Say('Giulia', 'intro_text');\n"
        "report(a, b, c);\n"
        "Finish();");
    ASSERT_TRUE(runToEnd());
    // 4 was not offered by the second choice, which got the first button instead; the list had
    // run out for the third.
    EXPECT_EQ(reports(), (std::vector<std::string>{"2 1 1", "finished"}));
    EXPECT_EQ(player.answered(), (std::vector<int32_t>{2, 1, 1}));
    EXPECT_EQ(player.nextPresses(), 2);
    EXPECT_TRUE(log.contains("Dialogue answer 4 is not offered; answering 1"));
}

TEST(DialogueEntry, AnswersListParses) {
    struct Case {
        const char* text;
        std::optional<std::vector<int32_t>> parsed;
    };
    const Case cases[] = {
        {"", std::vector<int32_t>{}},
        {"2", std::vector<int32_t>{2}},
        {"2,1,4", std::vector<int32_t>{2, 1, 4}},
        {"2,,1", std::nullopt},
        {"2,x", std::nullopt},
        {"3,", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ferlow::parseDialogueAnswers(c.text), c.parsed) << c.text;
}

}  // namespace
