#pragma once
// The two facts Device asks of the system under it, answered by the back end the build links:
// the desktop's in DesktopDeviceHost.cpp, the browser's in engine/web/WebDeviceHost.cpp.
#include <string>

namespace engine::deviceHost {

// Whether the device can reach beyond itself now.
bool networkReachable();
// Hands an address (already checked by Device::isOpenableUrl) to the system's opener without
// waiting for it; false when no opener could be started.
bool openAddress(const std::string& url);

}  // namespace engine::deviceHost
