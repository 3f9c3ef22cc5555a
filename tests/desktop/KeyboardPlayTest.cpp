// The game by keyboard alone on the real level scene: a tap level and a swap level won by key
// presses only, the picked-up block put back with Escape, undo by U and Ctrl+Z, and the popups'
// focus ring, Escape and Ctrl+Q.
#include <gtest/gtest.h>

#include "../levelscreen/LevelScreenHarness.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FocusRing.hpp"
#include "game/level/BoardCursor.hpp"
#include "game/puzzle/SolutionSearch.hpp"

using namespace ferlow;
using namespace ferlow::testing;
using engine::Input;
using engine::Key;

namespace {

class KeyboardPlay : public ::testing::Test {
protected:
    void open(int level) {
        h = std::make_unique<LevelScreenHarness>(level);
        ASSERT_TRUE(h->runUntilPlayable());
        cursor = h->controller().object().component<BoardCursor>();
        ASSERT_NE(cursor, nullptr);
        h->app().step(2);
        ASSERT_TRUE(cursor->takesKeys());
    }
    // One key down for a frame, up the next, with Ctrl held when asked.
    void press(Key key, bool ctrl = false) {
        if (ctrl) Input::queueKey(Key::Ctrl, true);
        Input::queueKey(key, true);
        h->app().step();
        Input::queueKey(key, false);
        if (ctrl) Input::queueKey(Key::Ctrl, false);
        h->app().step();
    }
    // Walks the cursor to a cell with the arrows.
    void goTo(const Place& target) {
        for (int guard = 0; guard < 64 && !(cursor->at == target); ++guard) {
            const Place& at = cursor->at;
            if (target.strip != at.strip)
                press(target.strip ? Key::Down : Key::Up);
            else if (target.x != at.x)
                press(target.x < at.x ? Key::Left : Key::Right);
            else
                press(target.y < at.y ? Key::Up : Key::Down);
        }
        ASSERT_EQ(cursor->at, target);
    }
    // Plays a shortest solution by keys and waits for the result screen.
    void winByKeys(int level, Key act) {
        SearchResult plan = SolutionSearch::shortest(h->player().session.state());
        ASSERT_TRUE(plan.solvable);
        int moves = 0;
        for (const Move& m : plan.moves) {
            goTo(m.a);
            press(act);
            if (m.kind == Move::Kind::Exchange) {
                EXPECT_TRUE(cursor->picked);
                goTo(m.b);
                press(act);
                EXPECT_FALSE(cursor->picked);
            }
            ++moves;
            if (!h->player().won()) {
                EXPECT_EQ(h->player().session.userMoves, moves);
            }
            h->app().step(4);
        }
        EXPECT_TRUE(h->app().runUntil([&] { return h->controller().resultShown(); }, 20000));
        EXPECT_EQ(h->state().getLevelStars("_" + std::to_string(level)), 4);
    }
    size_t popups() { return h->controller().view().topLevelPopupContainer->childCount(); }

    std::unique_ptr<LevelScreenHarness> h;
    BoardCursor* cursor = nullptr;
};

TEST_F(KeyboardPlay, ATapLevelIsWonByArrowsAndSpace) {
    open(0);
    ASSERT_EQ(h->player().gameType, GameType::ROTOCLICK);
    winByKeys(0, Key::Space);
}

TEST_F(KeyboardPlay, ASwapLevelIsWonByPickingUpAndDroppingWithSpace) {
    open(2);
    ASSERT_EQ(h->player().gameType, GameType::SWAPPER);
    winByKeys(2, Key::Space);
}

TEST_F(KeyboardPlay, EscapePutsAPickedBlockBackAndUndoTakesAMoveBack) {
    open(2);
    SearchResult plan = SolutionSearch::shortest(h->player().session.state());
    ASSERT_TRUE(plan.solvable && plan.moves.size() > 1);
    const Move first = plan.moves.front();
    goTo(first.a);
    press(Key::Space);
    ASSERT_TRUE(cursor->picked);
    press(Key::Escape);  // puts the block back; the level is not paused
    EXPECT_FALSE(cursor->picked);
    EXPECT_EQ(popups(), 0u);
    EXPECT_EQ(h->player().session.userMoves, 0);

    press(Key::Space);
    goTo(first.b);
    press(Key::Space);
    EXPECT_EQ(h->player().session.userMoves, 1);
    press(Key::U);
    EXPECT_EQ(h->player().session.userMoves, 0);

    goTo(first.a);
    press(Key::Space);
    goTo(first.b);
    press(Key::Space);
    EXPECT_EQ(h->player().session.userMoves, 1);
    press(Key::Z, /*ctrl=*/true);
    EXPECT_EQ(h->player().session.userMoves, 0);
}

TEST_F(KeyboardPlay, PopupsAreAnsweredByKeys) {
    open(0);
    // Tab reaches the level's buttons; the arrows stay the board's.
    press(Key::Tab);
    ASSERT_NE(engine::FocusRing::focused(), nullptr);
    const Place before = cursor->at;
    press(Key::Right);
    EXPECT_EQ(engine::FocusRing::focused(), nullptr);
    EXPECT_FALSE(cursor->at == before);

    // Escape pauses; the ring then reaches the pause popup's widgets only.
    press(Key::Escape);
    ASSERT_EQ(popups(), 1u);
    EXPECT_FALSE(cursor->takesKeys());
    press(Key::Down);
    engine::Selectable* ring = engine::FocusRing::focused();
    ASSERT_NE(ring, nullptr);
    for (engine::Selectable* s : engine::FocusRing::reachable())
        EXPECT_TRUE(s->object().isChildOf(h->controller().view().topLevelPopupContainer->child(0)))
            << s->object().name();
    // Escape is the popup's Continue, not a second pause.
    press(Key::Escape);
    h->app().step();
    EXPECT_EQ(popups(), 0u);
    EXPECT_TRUE(cursor->takesKeys());

    // Ctrl+Q asks first; Escape answers no and the game goes on.
    press(Key::Q, /*ctrl=*/true);
    ASSERT_EQ(popups(), 1u);
    EXPECT_FALSE(h->app().app().quitting());
    press(Key::Escape);
    h->app().step();
    EXPECT_EQ(popups(), 0u);
    EXPECT_FALSE(h->app().app().quitting());
    // Yes, reached by the ring and pressed with Enter, quits.
    press(Key::Q, /*ctrl=*/true);
    ASSERT_EQ(popups(), 1u);
    engine::Button* yes = nullptr;
    for (int i = 0; i < 4 && !yes; ++i) {
        press(Key::Tab);
        auto* b = dynamic_cast<engine::Button*>(engine::FocusRing::focused());
        if (b && b->object().name() == "Yes") yes = b;
    }
    ASSERT_NE(yes, nullptr);
    press(Key::Enter);
    EXPECT_TRUE(h->app().app().quitting());
}

}  // namespace
