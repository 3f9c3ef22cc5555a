#include "app/Backend.hpp"

#include "engine/web/WebAudioMixer.hpp"
#include "engine/web/WebPlatform.hpp"

namespace ferlow {

std::unique_ptr<engine::Platform> Backend::make(bool headless, std::string& error) {
    if (headless) {
        error = "--headless is for the desktop build; the browser always draws in its page";
        return nullptr;
    }
    return std::make_unique<engine::WebPlatform>();
}

void Backend::beforeFrame(engine::Platform& platform) {
    // Web Audio is made at once: the browser keeps it silent until the player's first touch.
    static bool opened = false;
    if (opened) return;
    (void)platform;
    engine::WebAudioMixer::install();
    opened = true;
}

}  // namespace ferlow
