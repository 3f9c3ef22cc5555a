// The script host's interpreter: globals registered from C++, values in and out, errors with
// their line, and the platform helpers scripts get.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/script/JsEngine.hpp"
#include "engine/script/ScriptInputState.hpp"
#include "engine/script/ScriptMath.hpp"

using engine::script::JsCall;
using engine::script::JsEngine;
using engine::script::JsRunResult;
using engine::script::JsValue;

namespace {

std::string eval(JsEngine& js, const std::string& code) {
    auto r = js.run(code);
    return r.ok ? r.value.text() : "error: " + r.error.message;
}

TEST(JsEngine, RunsScriptsOnOneHeapThatKeepsItsGlobals) {
    JsEngine js;
    EXPECT_EQ(eval(js, "1 + 2"), "3");
    EXPECT_EQ(eval(js, "var kept = 'yes'; function twice(x) { return 2 * x }"), "undefined");
    EXPECT_EQ(eval(js, "kept + twice(21)"), "yes42");
    // Only the language and our globals: the interpreter's own object is gone, and there is
    // no module loader.
    EXPECT_EQ(eval(js, "typeof Duktape + ' ' + typeof require"), "undefined undefined");
}

TEST(JsEngine, HostFunctionsSeeArgumentsAsTheScriptConvertsThem) {
    JsEngine js;
    std::vector<JsValue> seen;
    js.registerFunction("take", [&](JsCall& c) {
        seen = c.args();
        return JsValue::string("back");
    });
    ASSERT_EQ(eval(js,
                   "take(3.9, -1.5, '12', 4294967297, null, undefined, true, {toString: function() { return "
                   "'obj' }}, [1, 2])"),
              "back");
    ASSERT_EQ(seen.size(), 9u);
    struct Case {
        size_t index;
        int32_t int32;
        const char* text;
        bool nullish;
    };
    const Case cases[] = {
        {0, 3, "3.9", false},        {1, -1, "-1.5", false}, {2, 12, "12", false},
        {3, 1, "4294967297", false}, {4, 0, "null", true},   {5, 0, "undefined", true},
        {6, 1, "true", false},       {7, 0, "obj", false},   {8, 0, "1,2", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(seen[c.index].toInt32(), c.int32) << c.index;
        EXPECT_EQ(seen[c.index].text(), c.text) << c.index;
        EXPECT_EQ(seen[c.index].isNullish(), c.nullish) << c.index;
    }
    // Missing arguments read as undefined; nothing from the host reads as null.
    js.registerFunction(
        "nothing", [](JsCall& c) { return c.arg(5).isUndefined() ? JsValue::null() : JsValue::number(1); });
    EXPECT_EQ(eval(js, "nothing() === null"), "true");
}

TEST(JsEngine, ErrorsComeBackWithMessageAndLine) {
    JsEngine js;
    js.registerFunction("explode", [](JsCall& c) {
        c.fail("no " + c.arg(0).text());
        return JsValue::null();
    });
    struct Case {
        const char* code;
        const char* message;
        int line;
    };
    const Case cases[] = {
        {"Start = 1;\n\nvar = ;", "SyntaxError", 3},
        {"var a = 1;\nundefinedName();", "ReferenceError", 2},
        {"\n\n\nexplode('way');", "Error: no way", 4},
        {"throw new Error('thrown');", "Error: thrown", 1},
    };
    for (const auto& c : cases) {
        auto r = js.run(c.code, "case.js");
        ASSERT_FALSE(r.ok) << c.code;
        EXPECT_NE(r.error.message.find(c.message), std::string::npos) << r.error.message;
        EXPECT_EQ(r.error.line, c.line) << c.code;
        EXPECT_EQ(r.error.fileName, "case.js");
    }
    // A failed host call is an ordinary error for the script, which may catch it.
    EXPECT_EQ(eval(js, "try { explode('thing') } catch (e) { 'caught ' + e.message }"), "caught no thing");
    // A value thrown that is not an error still gives its text; the line is not known.
    auto r = js.run("throw 'plain';");
    EXPECT_EQ(r.error.message, "plain");
    EXPECT_EQ(r.error.line, 0);
}

TEST(JsEngine, TheHeapIsCappedAndTheScriptGetsAnErrorPastIt) {
    JsEngine js({8u * 1024u * 1024u, std::chrono::milliseconds(60000)});
    auto r = js.run("var kept = [];\nwhile (true) kept.push({n: kept.length, s: 'x' + kept.length});",
                    "greedy.js");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error.message, "Error: alloc failed");
    EXPECT_LE(js.heapBytes(), 8u * 1024u * 1024u);
    // The heap is still good for the next script once the greedy one's values are dropped.
    EXPECT_EQ(eval(js, "kept = null; 40 + 2"), "42");
}

// The budget counts the script's own code only: time in host calls is not the script's.
TEST(JsEngine, AScriptPastItsBudgetIsStoppedFromAnotherThread) {
    JsEngine js({64u * 1024u * 1024u, std::chrono::milliseconds(20)});
    std::atomic<int> calls{0};
    js.registerFunction("slowHost", [&](JsCall&) {
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        return JsValue::null();
    });
    EXPECT_FALSE(js.overBudget());
    EXPECT_EQ(eval(js, "slowHost(); slowHost(); 'waited'"), "waited");
    EXPECT_EQ(calls.load(), 2);

    // A loop that computes and allocates: once interrupted, its allocations fail (even the error
    // for that may not be made: then it is a double error).
    JsRunResult looped;
    std::thread script([&] { looped = js.run("while (true) { var o = {n: 1}; }"); });
    while (!js.overBudget()) std::this_thread::yield();
    js.interrupt();
    script.join();
    EXPECT_FALSE(looped.ok);
    EXPECT_FALSE(js.overBudget());
    // Interrupted, host calls fail without reaching the host.
    std::thread caller([&] { looped = js.run("while (true) { try { slowHost(); } catch (e) { break; } }"); });
    while (calls.load() < 4) std::this_thread::yield();
    js.interrupt();
    caller.join();
    EXPECT_LE(calls.load(), 5);
    EXPECT_EQ(eval(js, "'usable again'"), "usable again");
}

TEST(JsEngine, GettersAskTheHostOnEveryRead) {
    JsEngine js;
    double value = 1.5;
    js.registerGetter("now", [&](JsCall&) { return JsValue::number(value); });
    EXPECT_EQ(eval(js, "now"), "1.5");
    value = 2.25;
    EXPECT_EQ(eval(js, "now"), "2.25");
    EXPECT_EQ(eval(js, "now = 7; now"), "2.25");  // read-only
    js.registerValue("answer", JsValue::number(42));
    js.registerObject("Box");
    js.registerGetter("Box", "inside", [&](JsCall&) { return JsValue::number(value * 2); });
    EXPECT_EQ(eval(js, "answer + Box.inside"), "46.5");
}

TEST(JsEngine, GameMathHelpers) {
    JsEngine js;
    engine::script::ScriptMath::install(js, 1234);
    struct Case {
        const char* code;
        const char* result;
    };
    const Case cases[] = {
        {"GameMath.abs(-2.5)", "2.5"},
        {"GameMath.min(3, -1, 2)", "-1"},
        {"GameMath.max(3, -1, 2)", "3"},
        {"GameMath.floor(-1.5)", "-2"},
        {"GameMath.ceil(1.2)", "2"},
        {"GameMath.round(2.5)", "2"},
        {"GameMath.round(3.5)", "4"},
        {"GameMath.round(-0.4)", "0"},
        {"GameMath.clamp(12, 0, 10)", "10"},
        {"GameMath.clamp(-3, 0, 10)", "0"},
        {"GameMath.lerp(10, 20, 0.25)", "12.5"},
        {"GameMath.lerp(10, 20, 4)", "20"},
        {"GameMath.randomRange(5, 5)", "5"},
        {"typeof Math.sqrt", "function"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(js, c.code), c.result) << c.code;
    // Whole numbers: a whole number in [a, b); otherwise a number in [a, b].
    EXPECT_EQ(eval(js,
                   "var ok = true; for (var i = 0; i < 500; i++) { var r = GameMath.randomRange(0, 3);"
                   " ok = ok && r >= 0 && r < 3 && r === Math.floor(r); } ok"),
              "true");
    EXPECT_EQ(eval(js,
                   "var ok = true; for (var i = 0; i < 500; i++) { var r = GameMath.randomRange(0.5, 1.5);"
                   " ok = ok && r >= 0.5 && r <= 1.5; } ok"),
              "true");
    // The generator is the heap's own and seeded: the same seed, the same draws.
    JsEngine again;
    engine::script::ScriptMath::install(again, 1234);
    const std::string draws = "[GameMath.randomRange(0, 1000), GameMath.randomRange(0, 1000)].join()";
    JsEngine first;
    engine::script::ScriptMath::install(first, 1234);
    EXPECT_EQ(eval(first, draws), eval(again, draws));
}

TEST(JsEngine, GameInputReadsThePublishedState) {
    JsEngine js;
    auto state = std::make_shared<engine::script::ScriptInputState>();
    engine::script::ScriptInputState::install(js, state);
    state->set(120.0f, 48.5f, 2, true);
    EXPECT_EQ(
        eval(js,
             "[GameInput.pointerX, GameInput.pointerY, GameInput.touchCount, GameInput.pointerDown].join()"),
        "120,48.5,2,true");
    // Published from one thread, read by a script on another.
    std::thread writer([&] { state->set(1.0f, 2.0f, 0, false); });
    writer.join();
    std::string read;
    std::thread reader([&] { read = eval(js, "GameInput.pointerX + GameInput.pointerY"); });
    reader.join();
    EXPECT_EQ(read, "3");
}

}  // namespace
