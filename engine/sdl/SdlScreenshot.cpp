// The off-screen picture of the current frame: SDL's software renderer drawing into a plain
// surface, so it needs no window and no display at all.
#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/core/Log.hpp"
#include "engine/render/FrameRenderer.hpp"
#include "engine/render/Screenshot.hpp"
#include "engine/sdl/SdlFonts.hpp"
#include "engine/sdl/SdlRenderer.hpp"

namespace engine {

bool writeScreenshot(const std::string& path, int width, int height) {
    // At the upper limit the surface takes 8192 × 8192 × 4 bytes, which is 256 MiB.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        Log::error("Screenshot size out of range: " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    SdlFonts::install();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::error(std::string("Screenshot surface not created: ") + SDL_GetError());
        return false;
    }
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(surface);
    if (!sw) {
        Log::error(std::string("Software renderer not created: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return false;
    }
    bool ok = false;
    {
        // The inner block ends this object's life, and with it the cached textures, before
        // SDL_DestroyRenderer runs below.
        SdlRenderer renderer(sw);
        DrawList list;
        FrameRenderer::build(list, width, height);
        // Wherever the frame draws nothing, the picture comes out opaque black.
        SDL_SetRenderDrawColor(sw, 0, 0, 0, 255);
        SDL_RenderClear(sw);
        renderer.draw(list);
        // SDL may queue drawing; presenting flushes it into the surface, so it has to come before
        // the PNG is written.
        SDL_RenderPresent(sw);
        ok = IMG_SavePNG(surface, path.c_str()) == 0;
        if (!ok) Log::error("Screenshot not written to " + path + ": " + IMG_GetError());
    }
    // The software renderer draws into the surface without owning it: the renderer goes first,
    // then the surface is freed separately.
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
