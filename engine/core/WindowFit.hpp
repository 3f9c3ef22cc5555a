#pragma once
// Where the first window opens. The game is a portrait 9:16 canvas, so the window takes the
// largest 9:16 client area that fits the display's usable area (the screen less its panels and
// docks) once the window's own frame is counted, centred there: on a 1366 × 768 laptop with a
// panel the whole HUD stays on screen. A placement the player left last time comes back when it
// still lies on one of the displays; a monitor that is gone or a smaller one brings the rule back.
#include <optional>
#include <vector>

namespace engine {

struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// The window frame's thickness on each side (title bar on top), in the same units as the rects.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

struct WindowPlacement {
    WindowRect client;  // the client area (what the game draws in), screen coordinates
    bool fullscreen = false;
};

class WindowFit {
public:
    // The smallest window the game still reads in.
    static constexpr int kMinWidth = 180, kMinHeight = 320;

    // The largest 9:16 client area inside `usable` with `frame` around it, centred.
    static WindowRect portrait(const WindowRect& usable, const WindowFrame& frame = {});
    // The saved placement when its client area with the frame lies inside one display's usable
    // area and is no smaller than the minimum; else the portrait fit of the first display.
    static WindowPlacement restore(const std::optional<WindowPlacement>& saved,
                                   const std::vector<WindowRect>& usable, const WindowFrame& frame = {});
};

}  // namespace engine
