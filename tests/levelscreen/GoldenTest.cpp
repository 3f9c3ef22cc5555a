// The level screen as players see it, rendered off screen and compared with committed golden
// pictures: each level type in play, a closing scene, both result pages, and the HUD and the
// pause popup at full resolution. The runs leave the
// dialogues out and seed every random choice, so each picture is the same on every run. On a
// mismatch the actual picture and a difference picture are written to test-output/levelscreen;
// FERLOW_UPDATE_GOLDEN=1 rewrites the golden pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "GoldenImage.hpp"
#include "LevelScreenHarness.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Screenshot.hpp"
#include "game/level/Level_Completed.hpp"
#include "game/level/scenery/Autogen.hpp"

using namespace ferlow;
using namespace ferlow::testing;

namespace {

constexpr glm::ivec2 kSize{540, 960};
constexpr glm::ivec2 kFullSize{1080, 1920};
// The HUD and the popups are flat pictures drawn the same way every time: a few stray pixels at
// the most, and no colour drift.
constexpr GoldenTolerance kTight{0.0005, 0.5, 0.25, 32};

std::filesystem::path goldenDir() {
    const char* s = std::getenv("FERLOW_SOURCE_DIR");
    return std::filesystem::path(s ? s : ".") / "tests" / "levelscreen" / "golden";
}

void expectMatchesGolden(const std::string& name) {
    expectFrameMatchesGolden(goldenDir() / (name + ".png"), "levelscreen", name, kSize, {0.003, 2.0});
}

// A level on the small screen, without its dialogues, with the scenery drawn from a fixed seed.
std::unique_ptr<LevelScreenHarness> openLevel(int level, glm::ivec2 screen = kSize) {
    LevelOptions options;
    options.screen = screen;
    auto h = std::make_unique<LevelScreenHarness>(level, options);
    auto view = h->controller().view();
    view.dramaticDialogueController.reset();
    h->controller().setView(std::move(view));
    h->app().runUntil([&] { return h->controller().uiEnabled; });
    if (auto* overlay = engine::SceneObject::find("Level Overlay"))
        if (auto* autogen = overlay->component<Autogen>()) {
            autogen->random.seed(2024);
            autogen->Autogenerate(h->player().grid, glm::vec3(0.0f));
        }
    if (h->controller().view().LevelCompleted) h->controller().view().LevelCompleted->r.seed(3);
    return h;
}

}  // namespace

TEST(Golden, EachLevelTypeInPlay) {
    struct Case {
        int level;
        const char* name;
    };
    // Tap levels, swap levels with their strips, and a 7x7 board in falling snow.
    for (Case c :
         {Case{9, "play_roads"}, Case{7, "play_pipes"}, Case{16, "play_neon"}, Case{2, "play_roads_swap"},
          Case{8, "play_pipes_swap"}, Case{14, "play_neon_swap"}, Case{22, "play_neon_7x7_snow"}}) {
        auto h = openLevel(c.level);
        h->app().runFor(5.0);  // the loader's two seconds, then the opening zoom
        expectMatchesGolden(c.name);
    }
}

TEST(Golden, ClosingSceneAndResultPages) {
    auto h = openLevel(3);  // a tractor with its trailers
    double solvedAt = -1;
    struct Clock : LevelPlayer::Listener {
        double* at;
        void onGameWonInitiated() override { *at = engine::Time::time(); }
    } clock;
    clock.at = &solvedAt;
    h->player().listener = &clock;
    auto& play = engine::SceneObject::create("Autoplay").addComponent<LevelAutoplay>();
    engine::Ref<LevelAutoplay> ref(&play);
    ASSERT_TRUE(h->app().runUntil([&] { return solvedAt >= 0; }));
    // Camera back, blocks down, ground down, then halfway along the route.
    h->app().runFor(1 + 1 + 2 + 0.5 * 0.5 * static_cast<double>(h->player().solver->winningpath.size()));
    expectMatchesGolden("closing_roads");
    ASSERT_TRUE(h->app().runUntil([&] { return h->controller().resultShown(); }));
    h->app().runFor(1.0);
    expectMatchesGolden("result_page1");
    h->tapUi("Result/Card/Step 1/Continue");
    h->app().runFor(1.0);
    expectMatchesGolden("result_page2");
}

TEST(Golden, PipesFilling) {
    struct Case {
        int level;
        const char* name;
        double afterSolving;  // seconds into the closing sequence
    };
    // The gas halfway along its route while the blocks go down.
    for (Case c : {Case{7, "closing_pipes", 1 + 0.9}}) {
        auto h = openLevel(c.level);
        engine::SceneObject::create("Autoplay").addComponent<LevelAutoplay>();
        ASSERT_TRUE(h->app().runUntil([&] { return h->player().won(); }));
        h->app().runFor(c.afterSolving);
        expectMatchesGolden(c.name);
    }
}

TEST(Golden, HudAndPausePopupAtFullResolution) {
    auto h = openLevel(9, kFullSize);
    h->app().runFor(5.0);
    expectRegionMatchesGolden(goldenDir() / "hud_top_bar.png", "levelscreen", "hud_top_bar", kFullSize,
                              {30, 30, 1020, 240}, kTight);
    h->controller().onPause();
    h->app().runFor(1.0);
    expectRegionMatchesGolden(goldenDir() / "popup_pause.png", "levelscreen", "popup_pause", kFullSize,
                              {90, 470, 900, 980}, kTight);
}

TEST(GoldenComparison, AUniformShiftOfOneColourFailsWhereNoPixelIsFarOff) {
    // A tenth of the picture 24 levels lighter in every channel: no pixel is beyond the noise,
    // but the mean of each channel moves by 2.4.
    golden_detail::Surface want(SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32));
    golden_detail::Surface got(SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(want.get(), nullptr, SDL_MapRGBA(want->format, 74, 80, 96, 255));
    SDL_FillRect(got.get(), nullptr, SDL_MapRGBA(got->format, 74, 80, 96, 255));
    SDL_Rect road{0, 0, 100, 10};
    SDL_FillRect(got.get(), &road, SDL_MapRGBA(got->format, 98, 104, 120, 255));
    const GoldenDifference d = golden_detail::compare(*got, *want, 48, nullptr);
    EXPECT_EQ(d.badShare, 0.0);
    EXPECT_NEAR(d.meanDiff, 2.4, 1e-9);
    EXPECT_NEAR(d.channelShift, 2.4, 1e-9);
    EXPECT_GT(d.channelShift, (GoldenTolerance{0.003, 2.0}.channelShift));
}
