// The browser's answers: its own online state, and a new tab for an address.
#include <emscripten.h>

#include "engine/device/DeviceHost.hpp"

namespace {

// The page's side, in JavaScript (which clang-format would take for C++).
// clang-format off
EM_JS(int, webOnline, (), { return navigator.onLine ? 1 : 0; });

// A new tab that cannot reach back into the game's page (noopener). With noopener the browser
// answers null whether the tab opened or its pop-up blocker stopped it, so only a browser
// without window.open counts as a failure.
EM_JS(int, webOpenTab, (const char* url), {
    if (typeof window.open !== "function") return 0;
    window.open(UTF8ToString(url), "_blank", "noopener");
    return 1;
});
// clang-format on

}  // namespace

namespace engine::deviceHost {

bool networkReachable() {
    return webOnline() != 0;
}

bool openAddress(const std::string& url) {
    return webOpenTab(url.c_str()) != 0;
}

}  // namespace engine::deviceHost
