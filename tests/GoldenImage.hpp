#pragma once
// Golden-image comparison shared by the picture tests: the frame as rendered now against a
// committed PNG, within a tolerance. Small colour noise everywhere is fine (rounding, font
// hinting); a part that moved, vanished or changed colour is not. On a mismatch the actual picture
// stays in test-output/<area>/ beside a difference picture (red: beyond the tolerance).
// FERLOW_UPDATE_GOLDEN=1 rewrites the golden picture instead.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Screenshot.hpp"

namespace ferlow::testing {

struct GoldenTolerance {
    double badShare;  // share of pixels whose channels differ by more than 48
    double meanDiff;  // mean of the largest channel difference per pixel
};

inline std::filesystem::path goldenOutputDir(const std::string& area) {
    const char* b = std::getenv("FERLOW_BINARY_DIR");
    std::filesystem::path d = std::filesystem::path(b ? b : ".") / "test-output" / area;
    std::filesystem::create_directories(d);
    return d;
}

inline bool updatingGoldens() {
    const char* u = std::getenv("FERLOW_UPDATE_GOLDEN");
    return u && std::string(u) == "1";
}

// Renders the current frame at size and compares it with golden. Returns false when the golden
// picture was rewritten rather than compared.
inline bool expectFrameMatchesGolden(const std::filesystem::path& golden, const std::string& area,
                                     const std::string& name, glm::ivec2 size, GoldenTolerance tolerance) {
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

    const std::filesystem::path out = goldenOutputDir(area);
    const std::filesystem::path actual = out / (name + "_actual.png");
    const std::filesystem::path diffPath = out / (name + "_diff.png");
    EXPECT_TRUE(engine::writeScreenshot(actual.string(), size.x, size.y));
    if (updatingGoldens()) {
        std::filesystem::create_directories(golden.parent_path());
        std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
        return false;
    }
    Picture want(golden.string()), got(actual.string());
    EXPECT_NE(want.s, nullptr) << "golden picture missing: " << golden;
    EXPECT_NE(got.s, nullptr);
    if (!want.s || !got.s) return true;
    EXPECT_EQ(got.s->w, want.s->w);
    EXPECT_EQ(got.s->h, want.s->h);
    if (got.s->w != want.s->w || got.s->h != want.s->h) return true;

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
    if (badShare > tolerance.badShare || meanDiff > tolerance.meanDiff) IMG_SavePNG(diff, diffPath.string().c_str());
    SDL_FreeSurface(diff);
    EXPECT_LE(badShare, tolerance.badShare) << name << ": see " << actual << " and " << diffPath;
    EXPECT_LE(meanDiff, tolerance.meanDiff) << name;
    return true;
}

}  // namespace ferlow::testing
