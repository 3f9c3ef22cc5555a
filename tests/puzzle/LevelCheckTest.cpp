// The level checker's report, one JSON object per file.
#include <gtest/gtest.h>

#include "tools/levelcheck/LevelCheck.hpp"

namespace ferlow::levelcheck {
namespace {

// Passes small level texts straight to the checker and compares all or part of its JSON report. A
// level text gives rows, columns and par, one per line, then the blocks and perhaps a strip. With
// strict set, findings that are otherwise only reported become errors.
nlohmann::ordered_json run(const std::string& text, CheckOptions options = {}) {
    return check("t.lvl", text, options);
}

TEST(LevelCheck, ReportsATapLevel) {
    // The ordered JSON type keeps keys as inserted, so this fixes their order as well. Positions
    // are column first: [1,0] is the middle block.
    EXPECT_EQ(run("1\n3\n1\nSTART STRAIGHT END\n").dump(),
              R"({"file":"t.lvl","ok":true,"rows":1,"cols":3,"par":1,"gameType":"ROTOCLICK","strip":[],)"
              R"("solvedAsLoaded":false,"routeAsLoaded":[],"minMoves":1,"minMovesExact":true,)"
              R"("solution":[{"tap":[1,0]}],"route":[[0,0],[1,0],[2,0]]})");
}

TEST(LevelCheck, ReportsASwapLevelWithItsStrip) {
    const auto r = run("1\n3\n1\nSTART CURVE END\nstrip STRAIGHT:1 CURVE:2\n");
    EXPECT_EQ(r["gameType"], "SWAPPER");
    EXPECT_EQ(r["strip"], nlohmann::json::parse(R"(["STRAIGHT","CURVE"])"));
    EXPECT_EQ(r["minMoves"], 1);
    // The swap names one slot of the strip and one cell of the grid: the STRAIGHT in slot 0 takes
    // the place of the CURVE.
    EXPECT_EQ(r["solution"], nlohmann::json::parse(R"([{"swap":[{"strip":0},{"grid":[1,0]}]}])"));
    EXPECT_EQ(r["route"], nlohmann::json::parse("[[0,0],[1,0],[2,0]]"));
}

TEST(LevelCheck, ReportsWhatIsWrong) {
    struct Case {
        const char* name;
        std::string text;
        bool strict;
        std::string error;
    };
    const Case cases[] = {
        {"unreadable", "1\n3\n1\nCURVE:2 CURVE CURVY\n", false, "line 4: unknown block type 'CURVY'"},
        {"unsolvable", "1\n3\n1\nSTART BLOCK END\n", false,
         "no sequence of moves connects a START to an END"},
        {"solved as loaded", "1\n3\n0\nSTART STRAIGHT:1 END\n", true, "the level is solved as loaded"},
        {"par above the minimum", "1\n3\n3\nSTART STRAIGHT END\n", true, "par 3 is not the minimum 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckOptions options;
        options.strict = c.strict;
        const auto r = run(c.text, options);
        EXPECT_EQ(r["ok"], false);
        EXPECT_EQ(r["error"], c.error);
    }
    // Without --strict those two are only reported.
    EXPECT_EQ(run("1\n3\n0\nSTART STRAIGHT:1 END\n")["ok"], true);
}

TEST(LevelCheck, OnlyLoadsWithoutSolving) {
    CheckOptions options;
    options.solve = false;
    const auto r = run("1\n3\n0\nSTART STRAIGHT:1 END\n", options);
    // Follows from the blocks as they stand, so it is reported even with the solver off; the
    // solver's own keys are left out, not set to null.
    EXPECT_EQ(r["solvedAsLoaded"], true);
    EXPECT_EQ(r["routeAsLoaded"], nlohmann::json::parse("[[0,0],[1,0],[2,0]]"));
    EXPECT_FALSE(r.contains("minMoves"));
    EXPECT_FALSE(r.contains("solution"));
}

}  // namespace
}  // namespace ferlow::levelcheck
