// The level screen as players see it, rendered off screen and compared with committed golden
// pictures: each level type in play, a closing scene, and both result pages. The runs leave the
// dialogues out and seed every random choice, so each picture is the same on every run. On a
// mismatch the actual picture and a difference picture are written to test-output/levelscreen;
// FERLOW_UPDATE_GOLDEN=1 rewrites the golden pictures.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "LevelScreenHarness.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Screenshot.hpp"
#include "game/levelscreen/Autogen.hpp"
#include "game/levelscreen/Level_Completed.hpp"

using namespace ferlow;
using namespace ferlow::testing;

namespace {

constexpr glm::ivec2 kSize{540, 960};

struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const std::string& path) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (s) SDL_FreeSurface(s);
    }
    const Uint8* px(int x, int y) const {
        return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    }
};

std::filesystem::path outDir() {
    const char* b = std::getenv("FERLOW_BINARY_DIR");
    std::filesystem::path d = std::filesystem::path(b ? b : ".") / "test-output" / "levelscreen";
    std::filesystem::create_directories(d);
    return d;
}

std::filesystem::path goldenDir() {
    const char* s = std::getenv("FERLOW_SOURCE_DIR");
    return std::filesystem::path(s ? s : ".") / "tests" / "levelscreen" / "golden";
}

void expectMatchesGolden(const std::string& name) {
    const std::filesystem::path actual = outDir() / (name + "_actual.png");
    ASSERT_TRUE(engine::writeScreenshot(actual.string(), kSize.x, kSize.y));
    const std::filesystem::path golden = goldenDir() / (name + ".png");
    if (const char* u = std::getenv("FERLOW_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        std::filesystem::create_directories(goldenDir());
        std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    Picture want(golden.string()), got(actual.string());
    ASSERT_NE(want.s, nullptr) << "golden picture missing: " << golden;
    ASSERT_NE(got.s, nullptr);
    ASSERT_EQ(got.s->w, want.s->w);
    ASSERT_EQ(got.s->h, want.s->h);
    // Small colour noise is fine (rounding, font hinting); a part that moved, vanished or
    // changed colour is not.
    SDL_Surface* diff = SDL_CreateRGBSurfaceWithFormat(0, got.s->w, got.s->h, 32, SDL_PIXELFORMAT_RGBA32);
    long bad = 0;
    double total = 0;
    for (int y = 0; y < got.s->h; ++y)
        for (int x = 0; x < got.s->w; ++x) {
            const Uint8 *a = got.px(x, y), *b = want.px(x, y);
            int d = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
            total += d;
            if (d > 48) ++bad;
            Uint8* o = static_cast<Uint8*>(diff->pixels) + y * diff->pitch + x * 4;
            o[0] = static_cast<Uint8>(std::min(255, d * 4));
            o[1] = o[2] = static_cast<Uint8>(d > 48 ? 0 : std::min(255, d * 4));
            o[3] = 255;
        }
    const double pixels = static_cast<double>(got.s->w) * got.s->h;
    const double badShare = bad / pixels, meanDiff = total / pixels;
    const std::filesystem::path diffPath = outDir() / (name + "_diff.png");
    if (badShare > 0.003 || meanDiff > 2.0) IMG_SavePNG(diff, diffPath.string().c_str());
    SDL_FreeSurface(diff);
    EXPECT_LE(badShare, 0.003) << name << ": see " << actual << " and " << diffPath;
    EXPECT_LE(meanDiff, 2.0) << name;
}

// A level on the small screen, without its dialogues, with the scenery drawn from a fixed seed.
std::unique_ptr<LevelScreenHarness> openLevel(int level) {
    LevelOptions options;
    options.screen = kSize;
    auto h = std::make_unique<LevelScreenHarness>(level, options);
    h->controller().dramaticDialogueController.reset();
    h->app().runUntil([&] { return h->controller().uiEnabled; });
    if (auto* overlay = engine::SceneObject::find("Level Overlay"))
        if (auto* autogen = overlay->component<Autogen>()) {
            autogen->random.seed(2024);
            autogen->Autogenerate(h->player().grid, glm::vec3(0.0f));
        }
    if (h->controller().LevelCompleted) h->controller().LevelCompleted->r.seed(3);
    return h;
}

}  // namespace

TEST(Golden, EachLevelTypeInPlay) {
    struct Case {
        int level;
        const char* name;
    };
    for (Case c : {Case{9, "play_roads"}, Case{7, "play_pipes"}, Case{16, "play_neon"}}) {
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
