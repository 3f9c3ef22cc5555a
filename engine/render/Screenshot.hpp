#pragma once
#include <string>

namespace engine {

// Renders every camera and then the canvas at width × height pixels, off screen, through the
// same GPU renderer as the window (in the window's context when there is one, otherwise in a
// surfaceless EGL context: no display needed), and writes a PNG. False with an error line on
// failure.
bool writeScreenshot(const std::string& path, int width, int height);

}  // namespace engine
