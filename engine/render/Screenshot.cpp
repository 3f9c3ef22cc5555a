/*
 * Draws one frame off screen and saves it as a PNG: check the size, get a GPU context, build the
 * frame, read back its pixels, write them; the first step to fail ends the run with false.
 */
#include "engine/render/Screenshot.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/FrameRenderer.hpp"
#include "engine/render/GlRenderer.hpp"
#include "engine/render/GpuContext.hpp"
#include "engine/render/Png.hpp"

namespace engine {

bool writeScreenshot(const std::string& path, int width, int height) {
    // Each side may be 1 to 8192; at the top, the RGBA pixels alone take 8192 * 8192 * 4 bytes, or
    // 256 MiB.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        Log::error("Screenshot size out of range: " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    std::string error;
    GpuContext* context = GpuContext::acquire(error);
    if (!context) {
        Log::error("Screenshot not drawn: " + error);
        return false;
    }
    GlRenderer& renderer = context->renderer();
    if (!renderer.ok()) return false;
    Frame frame;
    FrameRenderer::build(frame, width, height);
    Pixels pixels;
    if (!renderer.drawToPixels(frame, pixels)) {
        Log::error("Screenshot not drawn: the GPU reported an error");
        return false;
    }
    if (!writePng(path, pixels, error)) {
        Log::error("Screenshot not written to " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace engine
