#pragma once
#include "engine/core/Scene.hpp"

namespace ferlow {

// "1_MainMenu": both worlds on one screen, each with its twelve levels and two bonus levels,
// open by the progress rules; a press on an open level plays it.
void buildMainMenuScene(engine::Scene& scene);

}  // namespace ferlow
