#pragma once
// An OpenGL ES 3 context that frames are drawn in: the window's while the desktop back end has
// one, otherwise an off-screen context on a surfaceless EGL display (no X, no window), made on
// first use and kept for the life of the process. Each context has one renderer.
#include <memory>
#include <string>

namespace engine {

class GlRenderer;

class GpuContext {
public:
    virtual ~GpuContext();
    virtual bool makeCurrent() = 0;
    // The renderer of this context, made on first use (the context must be current).
    GlRenderer& renderer();
    // Drops the renderer and its GL objects while the context is still current.
    void releaseRenderer();

    // The window's context, or nullptr when the window closes.
    static void setWindowContext(GpuContext* context);
    // The context to draw in, current; nullptr with the reason in error when none can be made.
    static GpuContext* acquire(std::string& error);

private:
    std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace engine
