// The gallery rendered off screen must match the committed golden picture within a tolerance.
// On a mismatch the actual picture and a difference picture are written next to the test
// output for a person to look at. FERLOW_UPDATE_GOLDEN=1 rewrites the golden picture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Gallery.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/Screenshot.hpp"

namespace {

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
    const Uint8* px(int x, int y) const { return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4; }
};

std::filesystem::path outDir() {
    const char* b = std::getenv("FERLOW_BINARY_DIR");
    std::filesystem::path d = std::filesystem::path(b ? b : ".") / "test-output" / "gallery";
    std::filesystem::create_directories(d);
    return d;
}

TEST(Gallery, MatchesGoldenPicture) {
    engine::HeadlessApp app({540, 960});
    engine::SceneManager::instance().addToBuildList("Gallery", engine::buildGalleryScene);
    ASSERT_TRUE(app.start());
    app.step(30);
    const std::filesystem::path actual = outDir() / "gallery_actual.png";
    ASSERT_TRUE(engine::writeScreenshot(actual.string(), 540, 960));

    const std::string golden = FERLOW_GALLERY_GOLDEN;
    if (const char* u = std::getenv("FERLOW_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "golden picture rewritten: " << golden;
    }
    Picture want(golden), got(actual.string());
    ASSERT_NE(want.s, nullptr) << "golden picture missing: " << golden;
    ASSERT_NE(got.s, nullptr);
    ASSERT_EQ(got.s->w, want.s->w);
    ASSERT_EQ(got.s->h, want.s->h);

    // Tolerance: small colour noise everywhere is fine (rounding, font hinting); a picture that
    // changed somewhere (a widget moved, vanished or took another colour) is not.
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
    if (badShare > 0.002 || meanDiff > 1.5) IMG_SavePNG(diff, (outDir() / "gallery_diff.png").string().c_str());
    SDL_FreeSurface(diff);
    EXPECT_LE(badShare, 0.002) << "see " << actual << " and " << outDir() / "gallery_diff.png";
    EXPECT_LE(meanDiff, 1.5);
}

}  // namespace
