// The off-screen context of the desktop and headless runs: OpenGL ES 3 on a surfaceless EGL
// display (no X, no window).
#include "engine/render/OffscreenContext.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "engine/render/GlRenderer.hpp"

namespace engine {

namespace {

// A GLES 3 context without any surface: frames go to framebuffer objects of the renderer's.
class OffscreenContext : public GpuContext {
public:
    // Each step needs the one before it: display, API, configuration, context, then a surface if
    // one is required. The first failure puts its reason in error and returns false, and on
    // success the context is already current.
    bool open(std::string& error) {
        display_ = openDisplay();
        EGLint major = 0, minor = 0;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
            error = "no EGL display for off-screen drawing (install libegl-mesa0 and libgl1-mesa-dri)";
            return false;
        }
        // eglCreateContext makes a context for the API bound on the calling thread, so this comes
        // before it.
        if (!eglBindAPI(EGL_OPENGL_ES_API)) {
            error = "EGL without OpenGL ES";
            return false;
        }
        const char* ext = eglQueryString(display_, EGL_EXTENSIONS);
        // The extension string may be null, which counts as having no extensions.
        const bool configless = ext && std::strstr(ext, "EGL_KHR_no_config_context");
        EGLConfig config = EGL_NO_CONFIG_KHR;
        if (!configless) {
            // The pbuffer bit is asked for because the fallback surface below is created from this
            // same configuration.
            const EGLint want[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                   EGL_NONE};
            EGLint n = 0;
            // EGL reports success even when nothing matches, with n at 0, so the count is tested
            // too.
            if (!eglChooseConfig(display_, want, &config, 1, &n) || n < 1) {
                error = "no EGL configuration for OpenGL ES 3";
                return false;
            }
        }
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, attributes);
        if (context_ == EGL_NO_CONTEXT) {
            error = "no OpenGL ES 3 context for off-screen drawing";
            return false;
        }
        // Without surfaceless support a context needs some surface to become current; one pixel is
        // enough, as frames go to framebuffer objects.
        if (!configless && !std::strstr(ext ? ext : "", "EGL_KHR_surfaceless_context")) {
            const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            surface_ = eglCreatePbufferSurface(display_, config, size);
        }
        // The comma expression runs only when makeCurrent fails: it stores the message and yields
        // false.
        return makeCurrent() || (error = "the off-screen OpenGL ES context cannot be made current", false);
    }

    bool makeCurrent() override { return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE; }

private:
    static EGLDisplay openDisplay() {
        auto platformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        // A non-null function pointer does not prove support, so the client extension string must
        // name the platform too.
        if (platformDisplay && ext && std::strstr(ext, "EGL_MESA_platform_surfaceless"))
            return platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);  // the default display
        return eglGetDisplay(EGL_DEFAULT_DISPLAY);
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
};

}  // namespace

std::unique_ptr<GpuContext> openOffscreenContext(std::string& error) {
    auto context = std::make_unique<OffscreenContext>();
    if (!context->open(error)) return nullptr;
    return context;
}

}  // namespace engine
