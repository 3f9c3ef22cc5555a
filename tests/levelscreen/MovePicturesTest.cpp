// Pictures of the move feedback for a person to look at, written only on request: a tap (before,
// mid-spin, after) and a swap (before, carried over the block it would land on, after) on a road,
// a pipe and a neon level.
#include <gtest/gtest.h>

#include <cstdlib>

#include "LevelScreenHarness.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Screenshot.hpp"
#include "engine/tween/Tween.hpp"
#include "game/core/BlockMotion.hpp"

namespace ferlow::testing {
namespace {

// A movable grid cell whose first move does not solve the level: a tap on it, or an exchange
// with the first spare block.
std::optional<Move> harmlessMove(const LevelState& state) {
    for (int y = 0; y < state.height(); ++y)
        for (int x = 0; x < state.width(); ++x) {
            const Move m = state.gameType() == GameType::SWAPPER
                               ? Move::exchange(Place::slot(0), Place::cell(x, y))
                               : Move::turn(x, y);
            LevelState s = state;
            if (s.apply(m) && !s.solve()) return m;
        }
    return std::nullopt;
}

TEST(MovePictures, TapAndSwapOnEachKindOfLevel) {
    const char* dir = std::getenv("FERLOW_MOVE_SHOTS");
    if (!dir) GTEST_SKIP() << "set FERLOW_MOVE_SHOTS=DIR to write the pictures";
    const struct {
        int level;
        const char* name;
    } levels[] = {{0, "roads_tap"},  {2, "roads_swap"}, {6, "pipes_tap"},
                  {8, "pipes_swap"}, {13, "neon_tap"},  {14, "neon_swap"}};
    for (const auto& l : levels) {
        SCOPED_TRACE(l.name);
        LevelScreenHarness h(l.level);
        ASSERT_TRUE(h.runUntilPlayable());
        // The opening's own fit, close enough to see each block.
        ASSERT_TRUE(h.app().runUntil([&] { return !engine::Tween::isTweening(h.player().object()); }));
        const std::optional<Move> move = harmlessMove(h.player().state);
        ASSERT_TRUE(move);
        auto shot = [&](const char* when) {
            EXPECT_TRUE(
                engine::writeScreenshot(std::string(dir) + "/" + l.name + "_" + when + ".png", 1080, 1920));
        };
        shot("1_before");
        if (move->kind == Move::Kind::Turn) {
            h.app().tap(h.blockOnScreen(move->a.x, move->a.y));
            h.app().runFor(BlockMotion::SpinSeconds / 3);
            shot("2_spinning");
        } else {
            const glm::vec2 from = *LevelAutoplay::screenPositionOf(h.player(), move->a);
            const glm::vec2 target = h.blockOnScreen(move->b.x, move->b.y);
            engine::Input::queueTouch(0, engine::TouchPhase::Began, from);
            engine::Input::queuePointer(from, true);
            h.app().step();
            for (int i = 1; i <= 10; ++i) {
                const glm::vec2 p = glm::mix(from, target, static_cast<float>(i) / 10.0f);
                engine::Input::queueTouch(0, engine::TouchPhase::Moved, p);
                engine::Input::queuePointerMove(p);
                h.app().step();
            }
            shot("2_carried");
            engine::Input::queueTouch(0, engine::TouchPhase::Ended, target);
            engine::Input::queuePointer(target, false);
            h.app().step();
        }
        h.app().runFor(BlockMotion::GlideSeconds + 0.1f);
        EXPECT_EQ(h.player().userMoves, 1);
        shot("3_after");
    }
}

}  // namespace
}  // namespace ferlow::testing
