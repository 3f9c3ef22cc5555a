#pragma once
#include "engine/core/Scene.hpp"

namespace ferlow {

// Build-list position 0: prepares the long-lived services, then loads position 1.
void buildStartupScene(engine::Scene& scene);

}  // namespace ferlow
