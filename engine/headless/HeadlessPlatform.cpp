/*
 * Passes the current screen size to the screenshot writer as image dimensions.
 */
#include "engine/headless/HeadlessPlatform.hpp"

#include "engine/render/Screenshot.hpp"

namespace engine {

bool HeadlessPlatform::screenshot(const std::string& path) {
    return writeScreenshot(path, size_.x, size_.y);
}

}  // namespace engine
