// The level state and its moves, and the grid of block objects that shows it.
#include <gtest/gtest.h>

#include "game/puzzle/LevelState.hpp"
#include "tests/puzzle/PuzzleFixture.hpp"

namespace ferlow {
namespace {
using namespace connectors;
using testing::PuzzleFixture;

// A curve and a straight in the grid, a junction and a crossing in the strip.
const std::string kLevel = "1\n4\n2\nSTART CURVE STRAIGHT:1 END\nstrip T_JUNCTION:2 CROSS\n";

// Parses a level text and builds its state without a random generator. The text gives rows, then
// columns, so "1\n4" is one row of four cells.
LevelState stateOf(const std::string& text) {
    auto loaded = LevelFile::parse(text);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(loaded) << loaded.error().message();
    return LevelState::fromLevel(loaded.level());
}

// Each case plays its move on a fresh copy, checks the two named places, then plays the inverse
// and asks for the loaded state again.
TEST(LevelState, EachMoveChangesWhatItNamesAndItsInverseTakesItBack) {
    const LevelState loaded = stateOf(kLevel);
    const struct {
        const char* name;
        Move move;
        // The two places whose blocks the move changes, and what they hold after it.
        Place first, second;
        // An exchange expects each place to hold the other's old block. A turn changes only the
        // first place, so the second is a neighbour that must stay as loaded. The left turn counts
        // down to -1 and does not wrap to 3, though three right turns would open the same sides.
        LevelState::Block firstAfter, secondAfter;
    } cases[] = {
        {"a right turn of the curve",
         Move::turn(1, 0),
         Place::cell(1, 0),
         Place::cell(2, 0),
         {ElementType::CURVE, 1, UpBit | LeftBit},
         loaded.at(2, 0)},
        {"a left turn of the curve",
         Move::turn(1, 0).inverse(),
         Place::cell(1, 0),
         Place::cell(2, 0),
         {ElementType::CURVE, -1, RightBit | DownBit},
         loaded.at(2, 0)},
        {"grid with grid", Move::exchange(Place::cell(1, 0), Place::cell(2, 0)), Place::cell(1, 0),
         Place::cell(2, 0), loaded.at(2, 0), loaded.at(1, 0)},
        {"strip with grid", Move::exchange(Place::slot(0), Place::cell(1, 0)), Place::slot(0),
         Place::cell(1, 0), loaded.at(1, 0), loaded.strip()[0]},
        {"strip with strip", Move::exchange(Place::slot(1), Place::slot(0)), Place::slot(1), Place::slot(0),
         loaded.strip()[0], loaded.strip()[1]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelState s = loaded;
        ASSERT_TRUE(s.apply(c.move));
        EXPECT_EQ(*s.at(c.first), c.firstAfter);
        EXPECT_EQ(*s.at(c.second), c.secondAfter);
        ASSERT_TRUE(s.apply(c.move.inverse()));
        // Comparing whole states also catches a change left behind anywhere outside the two
        // places.
        EXPECT_EQ(s, loaded);
    }
}

TEST(LevelState, FourTurnsCloseTheShapeButTheCountGoesOn) {
    LevelState s = stateOf(kLevel);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(s.apply(Move::turn(2, 0)));
    // Five turns in all open the same sides as one: up and down become left and right.
    EXPECT_EQ(s.mask(2, 0), LeftBit | RightBit);
    EXPECT_EQ(s.at(2, 0).orientation, 5);  // the file's one turn, then four
}

// Given a generator, fromLevel takes one draw modulo 4 for each VOID cell, in reading order.
TEST(LevelState, EmptyCellsDrawTheirTurnsRowByRow) {
    auto loaded = LevelFile::parse("2\n2\n0\nVOID START\nVOID:3 VOID\n");
    ASSERT_TRUE(loaded);
    // Two generators with one seed give the same sequence, so the second foretells what the first
    // hands out.
    std::mt19937 random(11), expected(11);
    const LevelState s = LevelState::fromLevel(loaded.level(), &random);
    const int first = static_cast<int>(expected() % 4u), second = static_cast<int>(expected() % 4u),
              third = static_cast<int>(expected() % 4u);
    EXPECT_EQ(s.at(0, 0).orientation, first);
    EXPECT_EQ(s.at(1, 0).orientation, 0);  // the START keeps its file's turns and draws nothing
    // The draw replaces the 3 written in the file for this cell. Had the START drawn too, this
    // cell would get the third number and the check would slip by one.
    EXPECT_EQ(s.at(0, 1).orientation, second);
    EXPECT_EQ(s.at(1, 1).orientation, third);
    EXPECT_EQ(s.mask(0, 1), 0);
}

// A test must call start, then rememberPlaces once, before any move: the places are recorded from
// the untouched grid and later checks compare against them.
class LevelStateViewTest : public PuzzleFixture {
protected:
    // Every block object shows its cell of the state: same type, same open sides, same turns,
    // and it stands on its own cell (grid) or slot (strip).
    void expectTheGridShowsTheState() {
        const LevelState& s = player->session.state();
        const Grid& g = player->grid;
        // Sizes are asserted first because the loops below index the grid with the state's bounds.
        ASSERT_EQ(g.getGridWidth(), s.width());
        ASSERT_EQ(g.getGridHeight(), s.height());
        ASSERT_EQ(static_cast<size_t>(g.getStripWidth()), s.strip().size());
        // A failed ASSERT leaves only this lambda, so the remaining cells are still compared.
        auto expectShows = [](const Element& e, const LevelState::Block& b, glm::vec3 at) {
            ASSERT_TRUE(e.block);
            EXPECT_EQ(e.type, b.type);
            EXPECT_EQ(e.block->mask(), b.mask);
            // Raw counts are compared, not remainders of 4, so block and state must agree on full
            // turns too.
            EXPECT_EQ(static_cast<int32_t>(e.block->currentOrientation), b.orientation);
            EXPECT_EQ(e.sceneobject->transform().position(), at);
        };
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) {
                SCOPED_TRACE("cell " + std::to_string(x) + "," + std::to_string(y));
                expectShows(g.getGridElement(x, y), s.at(x, y),
                            cellPlaces_[static_cast<size_t>(y * s.width() + x)]);
            }
        for (size_t i = 0; i < s.strip().size(); ++i) {
            SCOPED_TRACE("slot " + std::to_string(i));
            expectShows(g.getStripElement(static_cast<int32_t>(i)), s.strip()[i], slotPlaces_[i]);
        }
    }
    void rememberPlaces() {
        const Grid& g = player->grid;
        // Row by row, to match the index y * width + x used above: in a grid three wide, cell (1,
        // 1) is entry 4.
        for (int y = 0; y < g.getGridHeight(); ++y)
            for (int x = 0; x < g.getGridWidth(); ++x)
                cellPlaces_.push_back(g.getGridElement(x, y).sceneobject->transform().position());
        for (int i = 0; i < g.getStripWidth(); ++i)
            slotPlaces_.push_back(g.getStripElement(i).sceneobject->transform().position());
    }

private:
    std::vector<glm::vec3> cellPlaces_, slotPlaces_;
};

TEST_F(LevelStateViewTest, TheGridFollowsEveryMoveAndUndo) {
    ASSERT_TRUE(start("2\n3\n9\nSTART CURVE:1 END\nVOID T_JUNCTION STRAIGHT\nstrip CROSS CURVE:3\n"));
    rememberPlaces();
    expectTheGridShowsTheState();
    // Later moves build on earlier ones. The second brings CURVE:3 from the strip to (1, 1), and
    // the third turns that curve from 3 to 4.
    const Move moves[] = {
        Move::turn(1, 0),
        Move::exchange(Place::slot(1), Place::cell(1, 1)),
        Move::turn(1, 1),
        Move::exchange(Place::cell(2, 1), Place::cell(1, 0)),
        Move::exchange(Place::slot(0), Place::slot(1)),
    };
    // Playing, undoing and playing again leaves the move in force, so the next one starts from its
    // result.
    for (const Move& m : moves) {
        ASSERT_TRUE(player->onMove(m));
        expectTheGridShowsTheState();
        player->undoMove();
        expectTheGridShowsTheState();
        ASSERT_TRUE(player->onMove(m));
        expectTheGridShowsTheState();
    }
}

}  // namespace
}  // namespace ferlow
