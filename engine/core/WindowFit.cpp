#include "engine/core/WindowFit.hpp"

#include <algorithm>

namespace engine {

WindowRect WindowFit::portrait(const WindowRect& usable, const WindowFrame& frame) {
    const int availW = usable.w - frame.left - frame.right;
    const int availH = usable.h - frame.top - frame.bottom;
    // Whole steps of 9 × 16 keep the ratio exact; a display too small for the minimum still gets
    // the minimum (the window manager may then cut it, but the game does not shrink past reading).
    const int step = std::max(std::min(availW / 9, availH / 16), kMinWidth / 9);
    WindowRect r{0, 0, 9 * step, 16 * step};
    r.x = usable.x + frame.left + std::max(0, (availW - r.w) / 2);
    r.y = usable.y + frame.top + std::max(0, (availH - r.h) / 2);
    return r;
}

WindowPlacement WindowFit::restore(const std::optional<WindowPlacement>& saved,
                                   const std::vector<WindowRect>& usable, const WindowFrame& frame) {
    if (saved && saved->client.w >= kMinWidth && saved->client.h >= kMinHeight) {
        const WindowRect& c = saved->client;
        for (const WindowRect& u : usable) {
            const bool inside = c.x - frame.left >= u.x && c.y - frame.top >= u.y &&
                                c.x + c.w + frame.right <= u.x + u.w && c.y + c.h + frame.bottom <= u.y + u.h;
            if (inside) return *saved;
        }
    }
    WindowPlacement fitted;
    fitted.client = portrait(usable.empty() ? WindowRect{0, 0, 540, 960} : usable.front(), frame);
    fitted.fullscreen = saved && saved->fullscreen;
    return fitted;
}

}  // namespace engine
