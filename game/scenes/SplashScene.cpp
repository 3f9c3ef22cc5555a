#include "game/scenes/SplashScene.hpp"

namespace ferlow {

void buildSplashScene(engine::Scene& scene) { scene.createObject("Splash"); }

}  // namespace ferlow
