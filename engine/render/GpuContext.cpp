/*
 * Picks the context to draw in, the registered window's before a shared off-screen one, and
 * creates each context's renderer on demand.
 */
#include "engine/render/GpuContext.hpp"

#include "engine/render/GlRenderer.hpp"
#include "engine/render/OffscreenContext.hpp"

namespace engine {

namespace {

// Not owned: it must be set to null before the window's context is destroyed.
GpuContext* gWindow = nullptr;

}  // namespace

GpuContext::~GpuContext() = default;

GlRenderer& GpuContext::renderer() {
    if (!renderer_) renderer_ = std::make_unique<GlRenderer>();
    return *renderer_;
}

void GpuContext::releaseRenderer() {
    renderer_.reset();
}

void GpuContext::setWindowContext(GpuContext* context) {
    gWindow = context;
}

GpuContext* GpuContext::acquire(std::string& error) {
    if (gWindow) return gWindow->makeCurrent() ? gWindow : (error = "the window's context is lost", nullptr);
    // Made once and never torn down: Mesa's threads and caches live until the process ends.
    static GpuContext* offscreen = nullptr;
    static std::string failure;
    // A recorded failure is final: later calls return the same reason without trying again.
    if (!offscreen && failure.empty()) offscreen = openOffscreenContext(failure).release();
    if (!offscreen) {
        error = failure;
        return nullptr;
    }
    return offscreen->makeCurrent() ? offscreen : (error = "the off-screen context is lost", nullptr);
}

}  // namespace engine
