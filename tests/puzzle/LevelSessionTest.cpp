// The level session: a level while it is played, on the rules alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/puzzle/LevelSession.hpp"

namespace ferlow {
namespace {

// Solved by one tap of the straight.
const std::string kOneTap = "1\n3\n1\nSTART STRAIGHT END\n";
// Solved by a tap of each straight.
const std::string kThreeTaps = "1\n5\n3\nSTART STRAIGHT STRAIGHT STRAIGHT END\n";
// Solved by exchanging the curve for the straight of the strip.
const std::string kSwap = "1\n3\n1\nSTART CURVE END\nstrip STRAIGHT:1 CURVE\n";

// Builds the board from level text without a player or scene, which is all a session needs. The
// text has to parse, as the level is read from the result right after the check.
LevelState stateOf(const std::string& text) {
    auto loaded = LevelFile::parse(text);
    EXPECT_TRUE(loaded) << loaded.error().message();
    return LevelState::fromLevel(loaded.level());
}

// A move to play, or (none) an undo.
using Action = std::optional<Move>;
// An empty optional stands for undo, so a case can list moves and undos in one vector and the loop
// tells them apart by testing the value.
const Action kUndo = std::nullopt;

TEST(LevelSession, MovesAndUndoCountTheWayThePlayerSeesThem) {
    // Column 0 holds the fixed START, so the straights to tap begin at column 1.
    const Move tap0 = Move::turn(1, 0), tap1 = Move::turn(2, 0);
    const Move exchange = Move::exchange(Place::slot(0), Place::cell(1, 0));
    const struct {
        const char* name;
        const std::string& level;
        std::vector<Action> actions;
        int moves;
        // Being solved is kept once reached and is not worked out again from the board. Tap and
        // undo on the one-tap level end with 0 moves and the loaded board, yet still solved.
        bool solved;
        bool asLoaded;  // the board is back as it was loaded
        // Only one move is remembered. After tap0, tap1 and undo one move still counts, but
        // nothing is left to undo; a refused move leaves the remembered one in place.
        bool undoable;
    } cases[] = {
        {"a tap, then undo", kThreeTaps, {tap0, kUndo}, 0, false, true, false},
        {"a second undo does nothing", kThreeTaps, {tap0, kUndo, kUndo}, 0, false, true, false},
        {"only the last tap is undone", kThreeTaps, {tap0, tap1, kUndo}, 1, false, false, false},
        {"an undo with nothing to undo", kThreeTaps, {kUndo}, 0, false, true, false},
        {"a fixed block does not turn and counts nothing",
         kThreeTaps,
         {Move::turn(0, 0)},
         0,
         false,
         true,
         false},
        {"a place off the board counts nothing", kThreeTaps, {Move::turn(7, 0)}, 0, false, true, false},
        {"a refused move keeps the last one undoable",
         kThreeTaps,
         {tap0, Move::turn(0, 0)},
         1,
         false,
         false,
         true},
        {"the solving tap", kOneTap, {tap0}, 1, true, false, true},
        {"the level stays solved when the solving tap is undone",
         kOneTap,
         {tap0, kUndo},
         0,
         true,
         true,
         false},
        {"a solving exchange", kSwap, {exchange}, 1, true, false, true},
        {"an exchange taken back", kSwap, {exchange, kUndo}, 0, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The loaded state stays here unchanged as the measure for asLoaded, while the session
        // plays on from it.
        const LevelState loaded = stateOf(c.level);
        LevelSession session(loaded);
        for (const Action& a : c.actions) {
            if (a) {
                // The result is not checked here: a refused move shows in the move count and in
                // the board.
                session.play(*a);
            } else {
                session.undo();
            }
        }
        EXPECT_EQ(session.userMoves, c.moves);
        EXPECT_EQ(session.solved(), c.solved);
        EXPECT_EQ(session.state() == loaded, c.asLoaded);
        EXPECT_EQ(session.undoableMove.has_value(), c.undoable);
    }
}

TEST(LevelSession, UndoPlaysTheInverseBack) {
    LevelSession session(stateOf(kThreeTaps));
    EXPECT_FALSE(session.undo());
    ASSERT_TRUE(session.play(Move::turn(2, 0)));
    // undo() returns the move it played, or an empty value when there is none. The inverse does
    // not become undoable itself, so the next call returns nothing.
    EXPECT_EQ(session.undo(), Move::turn(2, 0).inverse());
    EXPECT_FALSE(session.undo());
}

TEST(LevelSession, TheClockRunsFromItsStartUntilTheSolvingMove) {
    LevelSession session(stateOf(kOneTap));
    // Time passed before startTimer() is dropped, not saved up: the later ticks of 0.25 and 0.5
    // give exactly 0.75.
    session.tick(1.0f);
    EXPECT_EQ(session.timer, 0.0f);  // not before startTimer
    EXPECT_FALSE(session.isPlaying);
    session.startTimer();
    session.tick(0.25f);
    session.tick(0.5f);
    EXPECT_FLOAT_EQ(session.timer, 0.75f);
    // The solving move itself stops the clock, with no separate call, so the tick of 3 seconds
    // below is ignored.
    ASSERT_TRUE(session.play(Move::turn(1, 0)));
    EXPECT_FALSE(session.isPlaying);
    session.tick(3.0f);
    EXPECT_FLOAT_EQ(session.timer, 0.75f);  // the time of the solving move
}

}  // namespace
}  // namespace ferlow
