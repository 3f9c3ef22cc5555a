#pragma once
// The back ends a run can have in this build. On the desktop: the SDL window, or the headless
// runner with --headless (DesktopBackend.cpp). In a browser: the page (WebBackend.cpp). CMake
// compiles one of the two.
#include <memory>
#include <string>

#include "engine/core/Platform.hpp"

namespace ferlow {

class Backend {
public:
    // Null with the reason in `error` when this build has no such back end.
    static std::unique_ptr<engine::Platform> make(bool headless, std::string& error);
    // Before each frame: the sound opens once the first picture is on screen (opening a sound
    // device can take a tenth of a second, and the picture comes first).
    static void beforeFrame(engine::Platform& platform);
};

}  // namespace ferlow
