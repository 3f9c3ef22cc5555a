#pragma once
#include "engine/core/Scene.hpp"

namespace ferlow {

// "1_MainMenu": the world pages, the level map, the settings, the rankings button, the legal
// links, the popups, the loader and the dialogue stage, wired to the UIController.
void buildMainMenuScene();

}  // namespace ferlow
