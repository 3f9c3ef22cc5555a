#pragma once
#include "engine/core/Scene.hpp"

namespace ferlow {

// "0_Splash": the first screen the player sees.
void buildSplashScene();

}  // namespace ferlow
