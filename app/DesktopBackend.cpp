#include "app/Backend.hpp"

#include "engine/device/Device.hpp"
#include "engine/headless/HeadlessPlatform.hpp"
#include "engine/sdl/SdlMixer.hpp"
#include "engine/sdl/SdlPlatform.hpp"

namespace ferlow {

std::unique_ptr<engine::Platform> Backend::make(bool headless, std::string&) {
    if (headless) {
        engine::Device::setDryRun(true);
        return std::make_unique<engine::HeadlessPlatform>();
    }
    auto window = std::make_unique<engine::SdlPlatform>(540, 960);
    window->rememberPlacement = true;
    return window;
}

void Backend::beforeFrame(engine::Platform& platform) {
    // The window plays through SDL_mixer (without a sound device it stays silent, with a
    // warning); headless runs keep the silent recording mixer.
    static bool opened = false;
    if (opened) return;
    auto* window = dynamic_cast<engine::SdlPlatform*>(&platform);
    if (!window) {
        opened = true;
        return;
    }
    if (!window->pictureShown()) return;
    engine::SdlMixer::install();
    opened = true;
}

}  // namespace ferlow
