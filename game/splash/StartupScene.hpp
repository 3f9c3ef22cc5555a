#pragma once
#include "engine/core/Scene.hpp"

namespace ferlow {

// Build-list position 0: holds the ApplicationInitializer, which creates the localization service
// and then loads position 1 (the splash).
void buildStartupScene();

}  // namespace ferlow
