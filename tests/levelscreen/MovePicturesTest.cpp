// Pictures of the level screen for a person to look at, written only on request: the move
// feedback (a tap before, mid-spin and after; a swap before, carried over the block it would land
// on, and after) on a road, a pipe and a neon level, and every stage of a level from play to the
// result pages in each language and screen shape.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>

#include "LevelScreenHarness.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Screenshot.hpp"
#include "engine/tween/Tween.hpp"
#include "game/level/BlockMotion.hpp"
#include "game/level/Level_Completed.hpp"
#include "game/level/PopUp_Finish_Controller.hpp"
#include "game/level/PopUp_Pause_Controller.hpp"
#include "game/localization/Service.hpp"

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

// Picks up the exchange's first block and carries it over its second; where the finger is.
glm::vec2 carryOver(LevelScreenHarness& h, const Move& move) {
    const glm::vec2 from = *LevelAutoplay::screenPositionOf(h.player(), move.a);
    const glm::vec2 target = h.blockOnScreen(move.b.x, move.b.y);
    h.drag(from, target, 10);
    return target;
}

// Plays the move through the real input, with a picture (`during`) mid-spin or while the block is
// carried over where it lands; returns once the pictures have come to rest.
void playShowingTheMove(LevelScreenHarness& h, const Move& move,
                        const std::function<void(bool carried)>& during) {
    if (move.kind == Move::Kind::Turn) {
        h.app().tap(h.blockOnScreen(move.a.x, move.a.y));
        h.app().runFor(BlockMotion::SpinSeconds / 3);
        during(false);
    } else {
        const glm::vec2 target = carryOver(h, move);
        during(true);
        h.release(target);
    }
    h.app().runFor(BlockMotion::GlideSeconds + 0.1f);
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
        const std::optional<Move> move = harmlessMove(h.player().session.state());
        ASSERT_TRUE(move);
        auto shot = [&](const char* when) {
            EXPECT_TRUE(
                engine::writeScreenshot(std::string(dir) + "/" + l.name + "_" + when + ".png", 1080, 1920));
        };
        shot("1_before");
        playShowingTheMove(h, *move, [&](bool carried) { shot(carried ? "2_carried" : "2_spinning"); });
        EXPECT_EQ(h.player().session.userMoves, 1);
        shot("3_after");
    }
}

// FERLOW_SCREEN_SHOTS=DIR writes them; FERLOW_SCREEN_SIZES ("1080x1920,1280x720") picks the
// screens, 9:16 and 9:19.5 by default.
TEST(ScreenPictures, EveryStageOfALevelInEachLanguageAndShape) {
    const char* dir = std::getenv("FERLOW_SCREEN_SHOTS");
    if (!dir) GTEST_SKIP() << "set FERLOW_SCREEN_SHOTS=DIR to write the pictures";
    std::vector<glm::ivec2> sizes;
    {
        const char* asked = std::getenv("FERLOW_SCREEN_SIZES");
        std::istringstream in(asked ? asked : "1080x1920,1080x2340");
        for (std::string item; std::getline(in, item, ',');) {
            glm::ivec2 size{0};
            char x = 0;
            std::istringstream(item) >> size.x >> x >> size.y;
            ASSERT_TRUE(x == 'x' && size.x > 0 && size.y > 0) << "not a size: " << item;
            sizes.push_back(size);
        }
    }
    const struct {
        int level;
        const char* name;
    } levels[] = {{0, "roads"},      {2, "roads_swap"}, {6, "pipes"},
                  {8, "pipes_swap"}, {13, "neon"},      {14, "neon_swap"}};
    for (const glm::ivec2 size : sizes)
        for (const char* language : {"it", "en", "fr"})
            for (const auto& l : levels) {
                const std::string prefix = std::string(dir) + "/" + std::to_string(size.x) + "x" +
                                           std::to_string(size.y) + "_" + language + "_" + l.name + "_";
                SCOPED_TRACE(prefix);
                LevelOptions options;
                options.screen = size;
                LevelScreenHarness h(l.level, options);
                Service::Instance()->ChangeLanguage(language);
                ASSERT_TRUE(h.runUntilPlayable());
                ASSERT_TRUE(
                    h.app().runUntil([&] { return !engine::Tween::isTweening(h.player().object()); }));
                auto shot = [&](const char* when) {
                    EXPECT_TRUE(engine::writeScreenshot(prefix + when + ".png", size.x, size.y));
                };
                shot("1_play");
                GameController& gc = h.controller();
                gc.onPause();
                h.app().runFor(0.5);
                shot("2_pause");
                auto* popups = gc.view().topLevelPopupContainer.get();
                ASSERT_GT(popups->childCount(), 0);
                popups->child(popups->childCount() - 1)
                    .component<PopUp_Pause_Controller>()
                    ->onContinueButton();
                h.app().runFor(0.5);
                const std::optional<Move> move = harmlessMove(h.player().session.state());
                ASSERT_TRUE(move);
                playShowingTheMove(h, *move,
                                   [&](bool carried) { shot(carried ? "3_carried" : "3_spinning"); });
                // The rest of the level, played through the real input; the closing and the
                // result as they come.
                auto& autoplay = engine::SceneObject::create("Autoplay").addComponent<LevelAutoplay>();
                engine::Ref<LevelAutoplay> play(&autoplay);
                ASSERT_TRUE(h.app().runUntil([&] { return h.player().won(); }, 40000));
                h.app().runFor(1.5);
                shot("4_solved");
                ASSERT_TRUE(h.app().runUntil(
                    [&] {
                        return gc.view().LevelCompleted &&
                               gc.view().LevelCompleted->banner->isActiveAndEnabled();
                    },
                    40000));
                h.app().runFor(0.8);
                shot("5_banner");
                ASSERT_TRUE(h.app().runUntil([&] { return play && play->finished(); }, 40000));
                h.app().runFor(1.0);
                shot("6_result");
                gc.view().PopupFinish->component<PopUp_Finish_Controller>()->onStep2();
                h.app().runFor(2.0);
                shot("7_result_stars");
            }
}

}  // namespace
}  // namespace ferlow::testing
