#include "engine/sdl/SdlWindowPlacement.hpp"

#include <optional>
#include <vector>

#include "engine/core/WindowFit.hpp"
#include "engine/storage/Preferences.hpp"

namespace engine {

namespace {

// Before the window manager has framed a window nobody knows its title bar; this much is taken
// off the usable height so the bottom of the canvas never falls below a panel.
constexpr WindowFrame kAssumedFrame{40, 0, 0, 0};

std::optional<WindowPlacement> saved() {
    if (!Preferences::hasKey("window.width") || !Preferences::hasKey("window.height")) return std::nullopt;
    WindowPlacement p;
    p.client = {Preferences::getInt("window.x"), Preferences::getInt("window.y"),
                Preferences::getInt("window.width"), Preferences::getInt("window.height")};
    p.fullscreen = Preferences::getInt("window.fullscreen") != 0;
    return p;
}

std::vector<WindowRect> usableAreas() {
    std::vector<WindowRect> areas;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
            areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

}  // namespace

SDL_Window* SdlWindowPlacement::create(const char* title, Uint32 flags, bool remembered) {
    const WindowPlacement p =
        WindowFit::restore(remembered ? saved() : std::nullopt, usableAreas(), kAssumedFrame);
    SDL_Window* window = SDL_CreateWindow(title, p.client.x, p.client.y, p.client.w, p.client.h, flags);
    if (window && p.fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return window;
}

void SdlWindowPlacement::remember(SDL_Window* window) {
    if (!window) return;
    const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    Preferences::setInt("window.fullscreen", fullscreen ? 1 : 0);
    // Full screen keeps the windowed placement of before, so leaving it finds the old window.
    if (!fullscreen) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        Preferences::setInt("window.x", x);
        Preferences::setInt("window.y", y);
        Preferences::setInt("window.width", w);
        Preferences::setInt("window.height", h);
    }
    Preferences::save();
}

}  // namespace engine
