#pragma once
#include <string>

namespace engine {

// Renders every camera and then the canvas off screen, at width × height pixels, with SDL's
// software renderer (no display needed), and writes a PNG. False with an error line on failure.
// The body lives with the SDL back end (engine/sdl/SdlScreenshot.cpp).
bool writeScreenshot(const std::string& path, int width, int height);

}  // namespace engine
