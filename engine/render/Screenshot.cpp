#include "engine/render/Screenshot.hpp"

#include "engine/core/Log.hpp"

namespace engine {

bool writeScreenshot(const std::string& path, int width, int height) {
    Log::errorf("Screenshots are not available yet ({} at {}x{})", path, width, height);
    return false;
}

}  // namespace engine
