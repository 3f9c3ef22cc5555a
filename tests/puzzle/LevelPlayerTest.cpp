// Loading a level into the runtime, and the rules of play: input, moves, undo, solving, clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "engine/core/Log.hpp"
#include "tests/puzzle/PuzzleFixture.hpp"

namespace ferlow {
namespace {
using namespace connectors;
using testing::PuzzleFixture;

// START, a straight turned the wrong way, END: one tap solves it.
const std::string kOneTap = "1\n3\n1\nSTART STRAIGHT END\n";
// START, three straights the wrong way, END.
const std::string kThreeTaps = "1\n5\n3\nSTART STRAIGHT STRAIGHT STRAIGHT END\n";
// A swap level: the grid's curve and the strip's straight belong the other way round.
const std::string kSwap = "1\n3\n1\nSTART CURVE END\nstrip STRAIGHT:1 CURVE\n";

// gtest builds a new fixture object for each test, so members such as loaded start over, and no
// test depends on the levels or moves of another.
class LevelPlayerTest : public PuzzleFixture {};

TEST_F(LevelPlayerTest, InitializePlacesTheLevelWithInputOff) {
    auto& box = engine::SceneObject::create("Box", level);
    box.transform().setLocalPosition({2.0f, 3.0f, 0.0f});
    auto view = player->view();
    view.boundingbox = box;
    // The changed view has to be set before start(), because the box is scaled and the blocks are
    // placed while the level loads.
    player->setView(std::move(view));
    ASSERT_TRUE(start("2\n3\n5\nSTART STRAIGHT:1 END\nBLOCK VOID CURVE:2\n"));
    EXPECT_EQ(player->expectedMoves, 5);
    EXPECT_EQ(player->session.userMoves, 0);
    EXPECT_EQ(player->gameType, GameType::ROTOCLICK);
    EXPECT_EQ(player->moveDownAmount, 1.0f);
    EXPECT_FALSE(level->component<RotoClick>()->enabled());
    EXPECT_EQ(box.transform().localScale(), glm::vec3(3, 2, 1));
    // The offset is the centre of the bottom left cell. Three columns centred on x = 2 stand at 1,
    // 2 and 3, and two rows centred on y = 3 stand at 2.5 and 3.5. Row 0 is the upper one, so cell
    // (0, 0) is at (1, 3.5).
    EXPECT_EQ(player->repositionOffset, glm::vec3(1.0f, 2.5f, 0.0f));
    // Row 0 on top, cells one unit apart, centred in the box.
    EXPECT_EQ(player->grid.getGridElement(0, 0).sceneobject->transform().localPosition(),
              glm::vec3(1.0f, 3.5f, 0));
    EXPECT_EQ(player->grid.getGridElement(2, 1).sceneobject->transform().localPosition(),
              glm::vec3(3.0f, 2.5f, 0));
    // An unturned curve opens up and right. One right turn makes that right and down, the second
    // down and left.
    EXPECT_EQ(player->grid.getGridElement(2, 1).block->mask(), DownBit | LeftBit);
    EXPECT_EQ(player->grid.getGridElement(0, 0).sceneobject->parent(), level);
    EXPECT_TRUE(player->solver);
    // start() returns before the callback has run; it takes the frames stepped below to get there.
    EXPECT_EQ(loaded, 0);
    app.step(2);
    EXPECT_EQ(loaded, 1);  // the opening sequence reported the level loaded
}

TEST_F(LevelPlayerTest, EmptyCellsTurnAtRandomInTheGridButAsWrittenInTheStrip) {
    std::vector<int> turns;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        // The seed has to be set before FromText, which draws the orientations while it makes the
        // blocks. Fixed seeds give the same draws on each run.
        player->random.seed(seed);
        ASSERT_TRUE(player->FromText("1\n2\n0\nVOID:3 VOID:9\nstrip VOID:3 CURVE:5\n", "voids"));
        for (int x = 0; x < 2; ++x) {
            const int o = static_cast<int>(player->grid.getGridElement(x, 0).block->currentOrientation);
            // VOID:9 lies outside 0 to 3, so this range check would fail if the grid used the
            // written count.
            EXPECT_TRUE(o >= 0 && o < 4) << o;
            turns.push_back(o);
        }
        EXPECT_EQ(static_cast<int>(player->grid.getStripElement(0).block->currentOrientation), 3);
        // The count is not reduced to a single turn here either: 5 stays 5, although a block has
        // only four directions.
        EXPECT_EQ(static_cast<int>(player->grid.getStripElement(1).block->currentOrientation), 5);
        EXPECT_EQ(player->grid.getStripElement(1).sceneobject->parent(), strip);
    }
    // One differing value among the sixteen draws is enough; a fixed orientation would leave a set
    // of size 1.
    EXPECT_GT(std::set<int>(turns.begin(), turns.end()).size(), 1u);
}

TEST_F(LevelPlayerTest, ALevelThatCannotBeReadIsReportedAndNotLoaded) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "Level file 'Levels/missing.lvl': not found"},
        {"1\n3\n1\nSTART CURVY END\n", "Level file 'Levels/test.lvl': line 4: unknown block type 'CURVY'"},
    };
    for (const auto& [text, message] : cases) {
        // A new capture for each case keeps the message of one from satisfying the check of the
        // next.
        engine::LogCapture capture;
        bool ok;
        // Empty text stands for the missing file: that case asks for a name directly instead of
        // passing a text through start().
        if (text.empty()) {
            ok = player->Initialize("roads", "missing.lvl", "Level1", 0.0f, "car", "", [this] { ++loaded; });
        } else {
            ok = start(text);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(player->loadError(), message);
        EXPECT_TRUE(capture.contains(message));
    }
    // A successful load reports itself only some frames later, so the count of 0 means something
    // only after stepping.
    app.step(3);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(level->childCount(), 1u);  // only the strip holder: no block was made
}

TEST_F(LevelPlayerTest, AMissingPrototypeIsReportedBeforeAnyBlockIsMade) {
    auto view = player->view();
    view.prototypes.pop_back();  // no BLOCK
    player->setView(std::move(view));
    // BLOCK is the last cell, behind two types that still have prototypes. Checking each type just
    // before making its block would leave START and STRAIGHT behind, and the child count below
    // would show them.
    EXPECT_FALSE(start("1\n3\n1\nSTART STRAIGHT BLOCK\n"));
    EXPECT_EQ(player->loadError(), "Level file 'Levels/test.lvl': line 4: no prototype for block type BLOCK");
    EXPECT_EQ(level->childCount(), 1u);
}

TEST_F(LevelPlayerTest, InteractionsSwitchOnlyTheInputOfTheGameType) {
    ASSERT_TRUE(start(kOneTap));
    player->enableGameInteractions();
    EXPECT_TRUE(level->component<RotoClick>()->enabled());
    EXPECT_EQ(level->component<RotoClick>()->player.get(), player);
    EXPECT_FALSE(level->component<BlockSwapper>()->enabled());
    player->disableGameInteractions();
    EXPECT_FALSE(level->component<RotoClick>()->enabled());

    // The same player now loads a swap level, so the game type and the choice of input have to
    // follow the new level and not the first one.
    ASSERT_TRUE(start(kSwap));
    EXPECT_EQ(player->gameType, GameType::SWAPPER);
    player->enableGameInteractions();
    EXPECT_TRUE(level->component<BlockSwapper>()->enabled());
    EXPECT_EQ(level->component<BlockSwapper>()->player.get(), player);
    EXPECT_FALSE(level->component<RotoClick>()->enabled());
}

TEST_F(LevelPlayerTest, TapThenUndoAndASecondUndoIsIgnored) {
    // One tap must not solve the level here, or the closing notices would mix with those of the
    // undo.
    ASSERT_TRUE(start(kThreeTaps));
    PipeBlock& b = block(1, 0);
    const glm::quat rotation = b.transform().localRotation();
    tap(1, 0);
    EXPECT_EQ(player->session.userMoves, 1);
    player->undoMove();
    EXPECT_EQ(player->session.userMoves, 0);
    EXPECT_EQ(b.mask(), UpBit | DownBit);
    EXPECT_EQ(b.currentOrientation, PipeOrientation::_0);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
    // its absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(b.transform().localRotation(), rotation)), 1.0f, 1e-5f);
    player->undoMove();
    EXPECT_EQ(player->session.userMoves, 0);
    // The ignored undo sends no notice: a third entry would mean it had run.
    EXPECT_EQ(notices.log, (std::vector<std::string>{"move 1", "move 0"}));
}

TEST_F(LevelPlayerTest, OnlyTheLastTapIsUndone) {
    ASSERT_TRUE(start(kThreeTaps));
    tap(1, 0);
    tap(2, 0);
    player->undoMove();
    // Undo reaches back one move. The count goes 1, 2, 1, the second straight is upright again and
    // the first keeps its turn.
    EXPECT_EQ(player->session.userMoves, 1);
    EXPECT_EQ(block(1, 0).mask(), LeftBit | RightBit);
    EXPECT_EQ(block(2, 0).mask(), UpBit | DownBit);
    EXPECT_EQ(notices.log, (std::vector<std::string>{"move 1", "move 2", "move 1"}));
}

TEST_F(LevelPlayerTest, EveryMoveCountsEvenOneThatChangesNoRouteButNotOneThePlayerCannotMake) {
    ASSERT_TRUE(start("1\n4\n0\nSTART CROSS CROSS END\nstrip CURVE\n"));
    const LevelState before = player->session.state();
    // The order matters, since the moves run on one level and counted adds up: 1, then 2, then 2
    // for each refused move. The strip turn is spelled out field by field because Move::turn takes
    // a column and a row of the grid.
    const struct {
        const char* name;
        Move move;
        bool counts;
    } cases[] = {
        {"a turn of a crossing", Move::turn(1, 0), true},
        {"two crossings trade places", Move::exchange(Place::cell(1, 0), Place::cell(2, 0)), true},
        {"a turn of the START", Move::turn(0, 0), false},
        {"a turn in the strip", {Move::Kind::Turn, Place::slot(0), {}, 1}, false},
        {"a block with itself", Move::exchange(Place::cell(1, 0), Place::cell(1, 0)), false},
        {"the END for a crossing", Move::exchange(Place::cell(3, 0), Place::cell(2, 0)), false},
        {"a cell outside the grid", Move::turn(4, 0), false},
        {"a slot past the strip", Move::exchange(Place::slot(1), Place::cell(1, 0)), false},
    };
    int counted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(player->onMove(c.move), c.counts);
        counted += c.counts;
        EXPECT_EQ(player->session.userMoves, counted);
    }
    // The refused moves changed nothing: undoing the last counted one gives the level back.
    player->undoMove();
    // undoMove() has taken back the exchange and holds nothing older, so the first turn is
    // reversed by playing its inverse. Only the board is compared afterwards, not the move count.
    player->onMove(Move::turn(1, 0).inverse());
    EXPECT_EQ(player->session.state(), before);
}

TEST_F(LevelPlayerTest, TheSolvingMoveIsReportedFirstAndTheClockStopsThere) {
    ASSERT_TRUE(start(kOneTap));
    player->StartTimer();
    app.runFor(1.0);
    const float atTap = player->session.timer;
    // Thirty steps make half a second, so the tolerance of 1/30 is two steps.
    EXPECT_NEAR(atTap, 1.0f, 1.0f / 30.0f);
    tap(1, 0);
    EXPECT_FALSE(player->session.isPlaying);
    // ASSERT guards the two indexed reads below, which would run past the end of a shorter log.
    ASSERT_GE(notices.log.size(), 2u);
    EXPECT_EQ(notices.log[0], "move 1");
    EXPECT_EQ(notices.log[1], "won initiated");
    app.runFor(3.0);
    EXPECT_EQ(notices.log, (std::vector<std::string>{"move 1", "won initiated", "level completed", "won 1"}));
    // The comparison is exact: the reported time is the clock's value at the tap, and the three
    // seconds of closing add nothing to it.
    EXPECT_EQ(notices.wonTime, atTap);
    EXPECT_EQ(player->session.timer, atTap);
    EXPECT_TRUE(player->won());
}

TEST_F(LevelPlayerTest, TheClockFollowsScaledGameTime) {
    ASSERT_TRUE(start(kOneTap));
    EXPECT_EQ(player->session.timer, 0.0f);
    app.runFor(0.5);
    EXPECT_EQ(player->session.timer, 0.0f);  // not before StartTimer
    player->StartTimer();
    // The time scale is set through engine::Time and not on the fixture, so it goes back to 1
    // below. At scale 0 thirty steps add nothing; at scale 1 they add 0.5 seconds.
    engine::Time::setTimeScale(0.0f);
    app.step(30);
    EXPECT_EQ(player->session.timer, 0.0f);
    engine::Time::setTimeScale(1.0f);
    app.step(30);
    EXPECT_NEAR(player->session.timer, 0.5f, 1e-3f);
}

TEST_F(LevelPlayerTest, AMoveAfterTheWinStartsNoSecondClosing) {
    ASSERT_TRUE(start(kOneTap));
    tap(1, 0);
    tap(1, 0);  // the move input is off by now; a stray move starts nothing more
    // Three seconds are enough for the whole closing, so a second one started by the stray tap
    // would be in the log by then.
    app.runFor(3.0);
    EXPECT_EQ(std::count(notices.log.begin(), notices.log.end(), "won initiated"), 1);
}

// What the drag input does: the exchange of the two blocks' places.
void swapBlocks(LevelPlayer& p, PipeBlock& from, PipeBlock& to) {
    // Places are looked up at each call because a block's place changes with every exchange. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    const auto a = p.grid.placeOf(from), b = p.grid.placeOf(to);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(p.onMove(Move::exchange(*a, *b)));
}

TEST_F(LevelPlayerTest, UndoSwapsTheTwoBlocksBack) {
    ASSERT_TRUE(start(kSwap));
    // These references follow the blocks, not the places: after an exchange gridCurve is still the
    // same block, now lying in the strip.
    PipeBlock& gridCurve = block(1, 0);
    PipeBlock& spareCurve = *player->grid.getStripElement(1).block;
    PipeBlock& spareStraight = *player->grid.getStripElement(0).block;
    const glm::vec3 gridPlace = gridCurve.transform().position(),
                    stripPlace = spareCurve.transform().position();
    swapBlocks(*player, spareCurve, gridCurve);  // a wasted move: a curve for a curve
    EXPECT_EQ(player->grid.getGridElement(1, 0).block.get(), &spareCurve);
    player->undoMove();
    EXPECT_EQ(player->session.userMoves, 0);
    EXPECT_EQ(player->grid.getGridElement(1, 0).block.get(), &gridCurve);
    EXPECT_EQ(player->grid.getStripElement(1).block.get(), &spareCurve);
    EXPECT_EQ(gridCurve.transform().position(), gridPlace);
    EXPECT_EQ(spareCurve.transform().position(), stripPlace);
    EXPECT_EQ(gridCurve.mask(), UpBit | RightBit);  // no turn: a swap is undone by swapping
    player->undoMove();
    EXPECT_EQ(notices.log, (std::vector<std::string>{"move 1", "move 0"}));

    // The straight was loaded with one turn, so it opens left and right and joins START to END as
    // soon as it lies in the grid. The log goes on at index 2, after the two entries of the undone
    // exchange.
    swapBlocks(*player, spareStraight, gridCurve);
    EXPECT_EQ(notices.log[2], "move 1");
    EXPECT_EQ(notices.log[3], "won initiated");
}

}  // namespace
}  // namespace ferlow
