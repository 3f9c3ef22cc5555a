// The first window's size: the largest 9:16 portrait client area that fits the usable part of
// the display with the window frame, and the placement the player left when it still fits.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "TempFolder.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/WindowFit.hpp"
#include "engine/sdl/SdlPlatform.hpp"
#include "engine/storage/Preferences.hpp"

namespace {

using engine::WindowFit;
using engine::WindowFrame;
using engine::WindowPlacement;
using engine::WindowRect;

TEST(WindowFit, LargestPortraitSizeForEachDisplay) {
    const WindowFrame titleBar{40, 0, 0, 0};
    struct Case {
        WindowRect usable;
        WindowFrame frame;
        WindowRect expected;
    };
    const Case cases[] = {
        // A 1366 × 768 laptop with a 32 px panel at the top: 736 usable, 696 below the title bar.
        {{0, 32, 1366, 736}, titleBar, {489, 76, 387, 688}},
        {{0, 0, 1920, 1080}, {}, {658, 4, 603, 1072}},
        {{0, 27, 1920, 1053}, titleBar, {676, 69, 567, 1008}},
        {{0, 0, 2560, 1440}, {}, {875, 0, 810, 1440}},
        // A portrait monitor: the width limits.
        {{0, 0, 1080, 1920}, {}, {0, 0, 1080, 1920}},
        {{0, 0, 900, 1920}, {}, {0, 160, 900, 1600}},
        // A second display to the right keeps its own origin.
        {{1920, 0, 1280, 1024}, {}, {2272, 0, 576, 1024}},
        // Far too small: the minimum, at the corner.
        {{0, 0, 100, 100}, {}, {0, 0, 180, 320}},
    };
    for (const Case& c : cases) {
        WindowRect r = WindowFit::portrait(c.usable, c.frame);
        EXPECT_EQ(r, c.expected) << c.usable.w << "x" << c.usable.h << " -> " << r.x << "," << r.y << " "
                                 << r.w << "x" << r.h;
        EXPECT_EQ(r.w * 16, r.h * 9);
    }
}

TEST(WindowFit, RestoresASavedPlacementOnlyWhereItStillFits) {
    const std::vector<WindowRect> displays{{0, 0, 1920, 1080}, {1920, 0, 1366, 768}};
    const WindowPlacement onSecond{{2000, 50, 400, 700}, false};
    EXPECT_EQ(WindowFit::restore(onSecond, displays).client, onSecond.client);
    // The second monitor is gone: back to the fit of the first, full screen kept.
    WindowPlacement gone = WindowFit::restore(WindowPlacement{{2000, 50, 400, 700}, true}, {displays[0]});
    EXPECT_EQ(gone.client, WindowFit::portrait(displays[0]));
    EXPECT_TRUE(gone.fullscreen);
    // Taller than the display now is, or below the minimum: refitted.
    EXPECT_EQ(WindowFit::restore(WindowPlacement{{0, 0, 600, 1200}, false}, displays).client,
              WindowFit::portrait(displays[0]));
    EXPECT_EQ(WindowFit::restore(WindowPlacement{{0, 0, 90, 160}, false}, displays).client,
              WindowFit::portrait(displays[0]));
    EXPECT_EQ(WindowFit::restore(std::nullopt, displays).client, WindowFit::portrait(displays[0]));
}

// The real window on SDL's offscreen driver (one display, no screen needed).
class OffscreenWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_FALSE(dataDir_.path().empty());
        engine::Application::setDataDir(dataDir_.path());
    }
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        engine::Preferences::reload();
    }
    ferlow::testing::TempFolder dataDir_{"ferlow-window"};
};

TEST_F(OffscreenWindow, OpensAtThePortraitFitOfTheDisplay) {
    engine::SdlPlatform platform;
    std::string error;
    ASSERT_TRUE(platform.open(error)) << error;
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(platform.window(), &w, &h);
    EXPECT_EQ(w * 16, h * 9);
    EXPECT_LE(h, usable.h);
    EXPECT_GT(h + 16 + 40, usable.h);  // one 9:16 step larger would not fit below a title bar
    // High-DPI: the canvas is laid out in the drawable's real pixels.
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(platform.window(), &dw, &dh);
    EXPECT_EQ(platform.screenSize(), glm::ivec2(dw, dh));
    platform.close();
}

TEST_F(OffscreenWindow, TheGameWindowComesBackWhereThePlayerLeftIt) {
    {
        engine::SdlPlatform platform;
        platform.rememberPlacement = true;
        std::string error;
        ASSERT_TRUE(platform.open(error)) << error;
        SDL_SetWindowSize(platform.window(), 360, 640);
        SDL_SetWindowPosition(platform.window(), 20, 60);  // below a title bar
        platform.close();
    }
    EXPECT_EQ(engine::Preferences::getInt("window.width"), 360);
    EXPECT_EQ(engine::Preferences::getInt("window.height"), 640);
    EXPECT_EQ(engine::Preferences::getInt("window.fullscreen"), 0);
    engine::Preferences::reload();  // read back from the file, as the next run does
    engine::SdlPlatform again;
    again.rememberPlacement = true;
    std::string error;
    ASSERT_TRUE(again.open(error)) << error;
    int w = 0, h = 0;
    SDL_GetWindowSize(again.window(), &w, &h);
    EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(360, 640));
    again.close();
}

}  // namespace
