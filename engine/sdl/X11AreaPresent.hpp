#pragma once
// Puts a rectangle of the renderer's picture straight into the X11 window through a shared-memory
// image (MIT-SHM). Meant for a GL that draws on the CPU (llvmpipe): its swap copies the whole picture
// into the window's back buffer and sends every pixel of it over the X connection, even when only
// smoke moved in one corner. Made only where it works (an X11 window on a local server with MIT-SHM
// and a 24-bit true-colour visual); anywhere else the window swaps as usual.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/DrawList.hpp"

struct _XDisplay;

namespace engine {

class GlRenderer;

class X11AreaPresent {
public:
    // nullptr where the window cannot be reached this way: not an X11 window, no MIT-SHM, another
    // visual.
    static std::unique_ptr<X11AreaPresent> open(SDL_Window* window);
    // The same for an X window of that display (Xlib's Display and Window).
    static std::unique_ptr<X11AreaPresent> open(_XDisplay* display, unsigned long window);
    ~X11AreaPresent();
    X11AreaPresent(const X11AreaPresent&) = delete;
    X11AreaPresent& operator=(const X11AreaPresent&) = delete;

    // Copies `area` (pixels, origin bottom left) of the renderer's picture, `width` × `height`
    // like the window's drawable, into the window. False when the server refused (the caller
    // then falls back to swapping).
    bool present(GlRenderer& renderer, const PixelRect& area, int width, int height);
    // Lets go of the shared image, which is as large as the largest area presented since it was
    // made (the whole window, once a scene has changed); the next present makes one its size.
    void release();

private:
    struct Handles;
    explicit X11AreaPresent(std::unique_ptr<Handles> handles);
    bool ensureImage(int width, int height);
    void dropImage();

    std::unique_ptr<Handles> x_;
    std::vector<std::uint8_t> row_;  // one row, while two change places
};

}  // namespace engine
