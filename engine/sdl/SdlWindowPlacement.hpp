#pragma once
// The desktop window's placement between runs: the first window opens at the portrait fit of
// the display (engine/core/WindowFit) or where the player left it, and the placement (size,
// position, full screen) goes into the preferences when the window closes.
#include <SDL.h>

namespace engine {

class SdlWindowPlacement {
public:
    // Creates the window (flags as for SDL_CreateWindow) at the portrait fit of the display, or
    // at the remembered placement when `remembered` and the placement still fits.
    static SDL_Window* create(const char* title, Uint32 flags, bool remembered);
    // Writes the window's placement to the preferences (the windowed size while full screen).
    static void remember(SDL_Window* window);
};

}  // namespace engine
