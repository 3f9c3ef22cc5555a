#pragma once
// Golden-image comparison shared by the picture tests: the frame as rendered now against a
// committed PNG, within a tolerance. Small colour noise everywhere is fine (rounding, font
// hinting); a part that moved, vanished or changed colour is not, and neither is a colour that
// shifted as a whole (the mean difference of each channel, signed, catches that even when every
// pixel stays within the noise). A region of the frame (the HUD, a popup's card) can be held to
// its own golden picture at the frame's full resolution, where a missing caption or a wrong icon
// is many pixels rather than a few. On a mismatch the actual picture stays in test-output/<area>/
// beside a difference picture (red: beyond the tolerance). FERLOW_UPDATE_GOLDEN=1 rewrites the
// golden picture instead.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/render/Screenshot.hpp"

namespace ferlow::testing {

struct GoldenTolerance {
    double badShare;  // share of pixels whose largest channel difference exceeds badPixel
    double meanDiff;  // mean of the largest channel difference per pixel
    // The largest mean signed difference of one channel (red, green or blue) over the picture.
    double channelShift = 0.5;
    int badPixel = 48;
};

// A part of the frame, in pixels from the top left.
struct GoldenRegion {
    int x, y, w, h;
};

// The statistics of one comparison, for tests and for the failure message.
struct GoldenDifference {
    double badShare = 0;
    double meanDiff = 0;
    double channelShift = 0;
};

namespace golden_detail {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

inline Surface load(const std::filesystem::path& path) {
    Surface raw(IMG_Load(path.string().c_str()));
    return Surface(raw ? SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
}

inline Surface crop(const SDL_Surface& from, GoldenRegion r) {
    Surface out(SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_Rect src{r.x, r.y, r.w, r.h};
    SDL_SetSurfaceBlendMode(const_cast<SDL_Surface*>(&from), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(const_cast<SDL_Surface*>(&from), &src, out.get(), nullptr);
    return out;
}

inline const Uint8* px(const SDL_Surface& s, int x, int y) {
    return static_cast<const Uint8*>(s.pixels) + y * s.pitch + x * 4;
}

// Compares two pictures of one size; writes the difference picture when asked.
inline GoldenDifference compare(const SDL_Surface& got, const SDL_Surface& want, int badPixel,
                                SDL_Surface* diff) {
    long bad = 0;
    double total = 0;
    std::array<double, 3> signedSum{0, 0, 0};
    for (int y = 0; y < got.h; ++y)
        for (int x = 0; x < got.w; ++x) {
            const Uint8 *a = px(got, x, y), *b = px(want, x, y);
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                signedSum[static_cast<size_t>(c)] += a[c] - b[c];
                d = std::max(d, std::abs(a[c] - b[c]));
            }
            total += d;
            if (d > badPixel) ++bad;
            if (diff) {
                Uint8* o = static_cast<Uint8*>(diff->pixels) + y * diff->pitch + x * 4;
                o[0] = static_cast<Uint8>(std::min(255, d * 4));
                o[1] = o[2] = static_cast<Uint8>(d > badPixel ? 0 : std::min(255, d * 4));
                o[3] = 255;
            }
        }
    const double pixels = static_cast<double>(got.w) * got.h;
    GoldenDifference r;
    r.badShare = bad / pixels;
    r.meanDiff = total / pixels;
    for (double sum : signedSum) r.channelShift = std::max(r.channelShift, std::abs(sum / pixels));
    return r;
}

}  // namespace golden_detail

// Fails the running test for every error line of the capture that contains none of the parts: a
// missing picture or text key shows up here even where the frame looks about right. Every picture
// and play-through test runs under one.
inline void expectNoErrorLines(const engine::LogCapture& log, const std::vector<std::string>& allowed = {}) {
    for (const std::string& line : log.texts(engine::LogLevel::Error)) {
        const bool expected = std::any_of(allowed.begin(), allowed.end(), [&](const std::string& part) {
            return line.find(part) != std::string::npos;
        });
        if (!expected) ADD_FAILURE() << "error line: " << line;
    }
}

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

// Compares a picture file with its golden picture (or rewrites the golden one). Returns the
// difference; false in `compared` when the golden picture was rewritten.
inline GoldenDifference expectPictureMatchesGolden(const std::filesystem::path& golden,
                                                   const std::filesystem::path& actual,
                                                   const std::string& name, GoldenTolerance tolerance,
                                                   bool* compared = nullptr) {
    using namespace golden_detail;
    if (compared) *compared = !updatingGoldens();
    if (updatingGoldens()) {
        std::filesystem::create_directories(golden.parent_path());
        std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
        return {};
    }
    Surface want = load(golden), got = load(actual);
    EXPECT_NE(want, nullptr) << "golden picture missing: " << golden;
    EXPECT_NE(got, nullptr);
    if (!want || !got) return {};
    EXPECT_EQ(got->w, want->w) << name;
    EXPECT_EQ(got->h, want->h) << name;
    if (got->w != want->w || got->h != want->h) return {};

    const std::filesystem::path diffPath = actual.parent_path() / (name + "_diff.png");
    Surface diff(SDL_CreateRGBSurfaceWithFormat(0, got->w, got->h, 32, SDL_PIXELFORMAT_RGBA32));
    const GoldenDifference d = compare(*got, *want, tolerance.badPixel, diff.get());
    if (d.badShare > tolerance.badShare || d.meanDiff > tolerance.meanDiff ||
        d.channelShift > tolerance.channelShift)
        IMG_SavePNG(diff.get(), diffPath.string().c_str());
    EXPECT_LE(d.badShare, tolerance.badShare) << name << ": see " << actual << " and " << diffPath;
    EXPECT_LE(d.meanDiff, tolerance.meanDiff) << name;
    EXPECT_LE(d.channelShift, tolerance.channelShift) << name << ": a colour shifted as a whole";
    return d;
}

// Renders the current frame at size and compares it with golden. Returns false when the golden
// picture was rewritten rather than compared.
inline bool expectFrameMatchesGolden(const std::filesystem::path& golden, const std::string& area,
                                     const std::string& name, glm::ivec2 size, GoldenTolerance tolerance) {
    const std::filesystem::path actual = goldenOutputDir(area) / (name + "_actual.png");
    EXPECT_TRUE(engine::writeScreenshot(actual.string(), size.x, size.y));
    bool compared = false;
    expectPictureMatchesGolden(golden, actual, name, tolerance, &compared);
    return compared;
}

// Renders the current frame at size and compares one region of it with golden (a picture of
// the region's size).
inline void expectRegionMatchesGolden(const std::filesystem::path& golden, const std::string& area,
                                      const std::string& name, glm::ivec2 size, GoldenRegion region,
                                      GoldenTolerance tolerance) {
    using namespace golden_detail;
    const std::filesystem::path out = goldenOutputDir(area);
    const std::filesystem::path frame = out / (name + "_frame.png"), actual = out / (name + "_actual.png");
    ASSERT_TRUE(engine::writeScreenshot(frame.string(), size.x, size.y));
    Surface whole = load(frame);
    ASSERT_NE(whole, nullptr);
    Surface part = crop(*whole, region);
    ASSERT_EQ(IMG_SavePNG(part.get(), actual.string().c_str()), 0);
    std::filesystem::remove(frame);
    expectPictureMatchesGolden(golden, actual, name, tolerance);
}

}  // namespace ferlow::testing
