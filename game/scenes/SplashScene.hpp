#pragma once
#include "engine/core/Scene.hpp"

namespace ferlow {

// "0_Splash": the first screen the player sees.
void buildSplashScene();
// Loads the splash screen's pictures, so they decode while the window opens.
void loadSplashPictures();

}  // namespace ferlow
