// A page draws only in its canvas: there is no context without it.
#include "engine/render/OffscreenContext.hpp"

namespace engine {

std::unique_ptr<GpuContext> openOffscreenContext(std::string& error) {
    error = "the browser draws only in the page's canvas";
    return nullptr;
}

}  // namespace engine
