#pragma once
// The desktop back end: an SDL window titled as the program says (AppIdentity; resizable, placed by
// SdlWindowPlacement, high-DPI aware, F11 toggles full screen) with an OpenGL ES 3 context in which the
// engine's renderer draws every camera and the canvas at the drawable's real size; it maps SDL events into
// engine::Input and keeps a steady 60 frames per second with vsync or, failing that, by sleeping out the rest
// of each frame. A frame that would look like the one on screen is not drawn; after half a second of such
// frames the loop waits for input or a tenth of a second. Ambient changes alone are shown ten times a
// second (smoke, rotors), six when they cover most of the picture (weather), and only the area they touch
// goes to the window: through X11AreaPresent on a software GL under X11, as a swap with damage where EGL
// offers one, else as a whole swap.
//
// Input mapping: the mouse is the pointer and touch 0; real touches are touches (the first
// finger also drives the pointer); the wheel and trackpad pinches become a two-finger pinch
// (over a scroll view the wheel scrolls it instead).
#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Platform.hpp"
#include "engine/render/Frame.hpp"
#include "engine/render/FrameSignature.hpp"
#include "engine/render/GpuContext.hpp"
#include "engine/sdl/X11AreaPresent.hpp"

namespace engine {

class SdlPlatform : public Platform {
public:
    explicit SdlPlatform(int width = 540, int height = 960);
    ~SdlPlatform() override;

    bool open(std::string& error) override;
    void pollEvents() override;
    float frameDelta() override;
    void render() override;
    void endFrame() override;
    bool quitRequested() const override { return quit_; }
    glm::ivec2 screenSize() const override;
    bool screenshot(const std::string& path) override;
    void close() override;

    SDL_Window* window() const { return window_; }
    // A frame with something in it (a camera or the canvas) has gone to the window.
    bool pictureShown() const { return pictureShown_; }
    bool fullscreen() const;
    void setFullscreen(bool on);
    // The game's own window reopens where the player left it; other windows (tests) do not.
    bool rememberPlacement = false;
    // Frames per second to pace to when vsync is not available (0: no pacing).
    int targetFps = 60;

private:
    glm::vec2 toScreen(float x, float y) const;  // window points, y down -> drawable pixels, y up
    void handle(const SDL_Event& e);
    void choosePresent(const char* driver);
    void swap();
    int fingerSlot(SDL_FingerID id, bool create);

    int width_, height_;
    SDL_Window* window_ = nullptr;
    class WindowContext : public GpuContext {
    public:
        WindowContext(SDL_Window* window, SDL_GLContext gl);
        bool makeCurrent() override;

    private:
        SDL_Window* window_;
        SDL_GLContext gl_;
    };
    SDL_GLContext gl_ = nullptr;
    std::unique_ptr<WindowContext> context_;
    std::unique_ptr<X11AreaPresent> areaPresent_;  // software GL on X11: no swaps at all
    void (*swapWithDamage_)() = nullptr;  // EGL's, where offered on X11 (as eglGetProcAddress gives it)
    std::optional<PixelRect> damage_;     // what the next swap shows anew (none: everything)
    glm::ivec2 shownSize_{0, 0};
    Frame frame_;
    FrameSignature shown_;
    std::vector<PixelRect> shownParts_, parts_;  // where the ambient parts on screen lie, and now lie
    std::vector<PixelRect> groups_;              // what this frame draws anew
    Uint64 shownAt_ = 0;
    bool mustDraw_ = true, presented_ = false, pictureShown_ = false;
    int unchangedFrames_ = 0;
    double ambientWait_ = 0;  // seconds until a pending ambient change is due (0: none pending)
    bool wide_ = false;       // the ambient changes cover most of the picture
    bool quit_ = false;
    bool vsync_ = false;
    bool textInput_ = false;
    bool sdlInitialised_ = false;
    Uint64 lastCounter_ = 0, frameStart_ = 0;
    std::map<SDL_FingerID, int> fingers_;
    SDL_FingerID primaryFinger_ = -1;
    bool hasPrimary_ = false;
};

}  // namespace engine
