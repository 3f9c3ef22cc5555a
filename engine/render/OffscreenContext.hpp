#pragma once
// An OpenGL ES 3 context for drawing without a window, made by the back end that has one (EGL
// surfaceless on the desktop; none in a browser, which draws only in its canvas).
#include <memory>
#include <string>

#include "engine/render/GpuContext.hpp"

namespace engine {

// The context, current; null with the reason in `error` when none can be made.
std::unique_ptr<GpuContext> openOffscreenContext(std::string& error);

}  // namespace engine
