// Reading level files: what loads and how, and the line and reason for what does not.
#include <gtest/gtest.h>

#include <string>

#include "game/puzzle/LevelFile.hpp"

namespace ferlow {
namespace {

// The text has to parse. A failure is recorded but does not stop the test, which goes on with a
// default LevelFile. The streamed message is evaluated only when the check fails.
LevelFile load(const std::string& text) {
    auto r = LevelFile::parse(text);
    EXPECT_TRUE(r) << r.error().message();
    return r ? r.level() : LevelFile{};
}

TEST(LevelFile, ReadsTheExampleSwapLevel) {
    // The header gives rows, columns and par, here 2, 3 and 4. cell() takes the column first, so
    // cell(2, 1) is the third block of the second row, VOID. A block written without a colon has 0
    // turns.
    const LevelFile l = load("2\n3\n4\nSTART:1 CURVE END\nBLOCK STRAIGHT:1 VOID\nstrip CURVE:2 T_JUNCTION\n");
    EXPECT_EQ(l.rows, 2);
    EXPECT_EQ(l.cols, 3);
    EXPECT_EQ(l.par, 4);
    EXPECT_EQ(l.gameType(), GameType::SWAPPER);
    EXPECT_EQ(l.cell(0, 0), (CellSpec{ElementType::START, 1}));
    EXPECT_EQ(l.cell(1, 0), (CellSpec{ElementType::CURVE, 0}));
    EXPECT_EQ(l.cell(1, 1), (CellSpec{ElementType::STRAIGHT, 1}));
    EXPECT_EQ(l.cell(2, 1), (CellSpec{ElementType::VOID, 0}));
    EXPECT_EQ(l.strip, (std::vector<CellSpec>{{ElementType::CURVE, 2}, {ElementType::T_JUNCTION, 0}}));
}

// Variants of one small level that must read the same way, or differ only where stated.
TEST(LevelFile, LineEndingsStripLineAndTokens) {
    struct Case {
        const char* name;
        std::string text;
        bool swap;
        // An empty strip and no strip both have size 0, so only swap tells those two kinds of
        // level apart.
        size_t stripSize;
    };
    // The strip is read only from the line straight after the last row. In the numbered variant 5
    // reads as START and 6 as END. The byte order mark is a literal of its own because a hex
    // escape takes in the hex digits that follow it: joined to the row count, \xBF1 would be one
    // escape.
    const Case cases[] = {
        {"line feeds", "1\n2\n3\nSTART END\nstrip CURVE\n", true, 1},
        {"carriage return and line feed", "1\r\n2\r\n3\r\nSTART END\r\nstrip CURVE\r\n", true, 1},
        {"no line feed after the last row", "1\n2\n3\nSTART END", false, 0},
        {"a line feed after the last row", "1\n2\n3\nSTART END\n", false, 0},
        {"an empty line hides the strip", "1\n2\n3\nSTART END\n\nstrip CURVE\n", false, 0},
        {"a blank CRLF line hides the strip", "1\r\n2\r\n3\r\nSTART END\r\n\r\nstrip CURVE\r\n", false, 0},
        {"keyword in capitals", "1\n2\n3\nSTART END\nSTRIP CURVE STRAIGHT\n", true, 2},
        {"keyword in mixed case, tab separated", "1\n2\n3\nSTART END\nsTrIp\tCURVE\n", true, 1},
        {"keyword alone: a swap level with an empty strip", "1\n2\n3\nSTART END\nStrip\n", true, 0},
        {"another word is no strip", "1\n2\n3\nSTART END\nspare CURVE\n", false, 0},
        {"extra row tokens are ignored", "1\n2\n3\nSTART END CURVE BLOCK\n", false, 0},
        {"tab between cells, spaces around header numbers", " 1 \n\t2\n+3 \nSTART\tEND\n", false, 0},
        {"type by number, text after a second colon", "1\n2\n3\n5:0:junk 6\n", false, 0},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "1\n2\n3\nSTART END\n",
         false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelFile l = load(c.text);
        EXPECT_EQ(l.rows, 1);
        EXPECT_EQ(l.cols, 2);
        EXPECT_EQ(l.par, 3);
        EXPECT_EQ(l.cell(0, 0).type, ElementType::START);
        EXPECT_EQ(l.cell(1, 0).type, ElementType::END);
        EXPECT_EQ(l.gameType(), c.swap ? GameType::SWAPPER : GameType::ROTOCLICK);
        EXPECT_EQ(l.strip.size(), c.stripSize);
    }
}

TEST(LevelFile, RowsComeBeforeColumnsInTheHeader) {
    // The grid is not square, so swapped header numbers would show. START is the last block of the
    // last row: column 4, row 2, both counted from 0.
    const LevelFile l =
        load("3\n5\n0\nVOID VOID VOID VOID VOID\nVOID VOID VOID VOID VOID\nVOID VOID VOID VOID START\n");
    EXPECT_EQ(l.rows, 3);
    EXPECT_EQ(l.cols, 5);
    EXPECT_EQ(l.cell(4, 2).type, ElementType::START);
}

TEST(LevelFile, TurnCountsAreKeptAsWritten) {
    // turns keeps the number from the file, while rightTurns() raises a negative one to 0 and
    // leaves 5 as it is.
    const LevelFile l = load("1\n4\n0\nCURVE:5 CURVE:-2 VOID:3 STRAIGHT:+1\nstrip VOID:3\n");
    EXPECT_EQ(l.cell(0, 0).rightTurns(), 5);  // not reduced to one turn
    EXPECT_EQ(l.cell(1, 0).rightTurns(), 0);  // a negative count means no turn
    EXPECT_EQ(l.cell(2, 0).turns, 3);         // the grid's random draw happens when blocks are made
    EXPECT_EQ(l.cell(3, 0).rightTurns(), 1);
    EXPECT_EQ(l.strip.at(0), (CellSpec{ElementType::VOID, 3}));
}

TEST(LevelFile, ReportsTheLineAndTheReason) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "line 1: missing the row count"},
        {"3\n", "line 2: missing the column count"},
        {"x\n2\n1\n", "line 1: row count 'x' is not a whole number"},
        {"1\n2\n1.5\n", "line 3: par '1.5' is not a whole number"},
        {"1\n99999999999\n1\n", "line 2: column count '99999999999' is not a whole number"},
        {"0\n2\n1\n", "line 1: row count 0 must be at least 1"},
        {"-3\n2\n1\n", "line 1: row count -3 must be at least 1"},
        {"1\n5000\n1\n", "line 2: column count 5000 is above the limit of 4096"},
        {"4096\n1025\n1\n", "line 2: a grid of 1025 x 4096 cells is above the limit of 4194304 cells"},
        {"2\n2\n1\nSTART END\n", "line 5: missing row 1 (the header asks for 2 rows)"},
        {"1\n3\n1\nSTART END\n", "line 4: row 0 has 2 cells, the header asks for 3"},
        {"1\n2\n1\nSTART  END\n",
         "line 4: cell 1 is empty (cells are separated by exactly one space or tab)"},
        {"1\n2\n1\n START END\n",
         "line 4: cell 0 is empty (cells are separated by exactly one space or tab)"},
        {"1\n3\n1\nCURVE:2 CURVE CURVY\n", "line 4: unknown block type 'CURVY'"},
        {"1\n2\n1\ncurve END\n", "line 4: unknown block type 'curve'"},
        {"1\n2\n1\n9 END\n", "line 4: unknown block type '9'"},
        {"1\n2\n1\nCURVE:x END\n", "line 4: turn count 'x' of 'CURVE:x' is not a whole number"},
        {"1\n2\n1\nCURVE: END\n", "line 4: turn count '' of 'CURVE:' is not a whole number"},
        {"1\n2\n1\nSTART END\nstrip CURVE  CURVE\n",
         "line 5: strip block 1 is empty (blocks are separated by exactly one space or tab)"},
        {"1\n2\n1\nSTART END\nstrip CROSSING\n", "line 5: unknown block type 'CROSSING'"},
        {"1\n2\n1\n\x01\xff END\n",
         "line 4: unknown block type '?"
         "?'"},
    };
    for (const auto& [text, message] : cases) {
        auto r = LevelFile::parse(text);
        // ASSERT ends the test if a bad text loads, since the next line needs the error of a
        // failed parse.
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error().message(), message);
    }
}

TEST(LevelFile, WritesBackWhatItReads) {
    // The texts can match exactly because this one is already in the form toText() writes, with no
    // count on a block that has 0 turns.
    const std::string text = "2\n3\n4\nSTART:1 CURVE END\nBLOCK STRAIGHT:1 VOID\nstrip CURVE:2 T_JUNCTION\n";
    EXPECT_EQ(load(text).toText(), text);
}

}  // namespace
}  // namespace ferlow
