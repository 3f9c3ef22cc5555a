// The window back end on SDL's "offscreen" video driver: a real SDL window with an OpenGL ES
// context (through EGL) and event queue without a display, so the event mapping, window
// handling and drawing run in CI.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/Input.hpp"
#include "engine/sdl/SdlPlatform.hpp"

namespace {

class SdlPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Input::reset();
        std::string error;
        ASSERT_TRUE(platform.open(error)) << error;
        // The window opens at the fit of the display (tests/desktop); the coordinates below are
        // those of a 540 × 960 window.
        SDL_SetWindowSize(platform.window(), 540, 960);
    }
    void TearDown() override {
        platform.close();
        engine::Input::reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    // Pushes an event through SDL and into engine::Input, as a frame start would.
    void frame() {
        platform.pollEvents();
        engine::Input::beginFrame();
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = SDL_GetWindowID(platform.window());
        SDL_PushEvent(&e);
    }
    engine::SdlPlatform platform{540, 960};
};

TEST_F(SdlPlatformTest, OpensAResizableWindowCalledFerlow) {
    SDL_Window* w = platform.window();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Ferlow");
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE);
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_ALLOW_HIGHDPI);
    EXPECT_EQ(platform.screenSize(), glm::ivec2(540, 960));
    SDL_SetWindowSize(w, 720, 1280);
    frame();
    EXPECT_EQ(platform.screenSize(), glm::ivec2(720, 1280));
    platform.render();  // draws at the new size without trouble
    platform.endFrame();
}

TEST_F(SdlPlatformTest, MouseIsThePointerAndTouchZeroWithYUp) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    frame();
    EXPECT_TRUE(engine::Input::pointerDown());
    EXPECT_EQ(engine::Input::pointerPosition(), glm::vec2(100, 760));
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::touch(0).fingerId, 0);
    EXPECT_EQ(engine::Input::touch(0).phase, engine::TouchPhase::Began);

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 130;
    move.motion.y = 180;
    move.motion.state = SDL_BUTTON_LMASK;
    SDL_PushEvent(&move);
    frame();
    EXPECT_EQ(engine::Input::touch(0).phase, engine::TouchPhase::Moved);
    EXPECT_EQ(engine::Input::touch(0).deltaPosition, glm::vec2(30, 20));

    mouse(SDL_MOUSEBUTTONUP, 130, 180);
    frame();
    EXPECT_TRUE(engine::Input::pointerUp());
    EXPECT_EQ(engine::Input::touch(0).phase, engine::TouchPhase::Ended);
}

TEST_F(SdlPlatformTest, WheelOverTheWorldIsATwoFingerPinch) {
    SDL_WarpMouseInWindow(platform.window(), 270, 480);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1.0f;
    SDL_PushEvent(&wheel);
    frame();
    EXPECT_EQ(engine::Input::scrollDelta(), 1.0f);
    ASSERT_EQ(engine::Input::touchCount(), 2);
    frame();  // the fingers move apart: the pinch opens (zoom in)
    ASSERT_EQ(engine::Input::touchCount(), 2);
    const auto& a = engine::Input::touch(0);
    const auto& b = engine::Input::touch(1);
    float before = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    EXPECT_GT(glm::distance(a.position, b.position), before);
}

TEST_F(SdlPlatformTest, KeysTextAndQuit) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "é", sizeof(text.text.text));
    SDL_PushEvent(&text);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    frame();
    EXPECT_EQ(engine::Input::textInput(), "é");
    EXPECT_TRUE(engine::Input::keyDown(engine::Key::Escape));
    EXPECT_FALSE(platform.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    frame();
    EXPECT_TRUE(platform.quitRequested());
}

}  // namespace
