#include "game/scenes/StartupScene.hpp"

#include "engine/core/SceneManager.hpp"

namespace ferlow {
namespace {

// Hands over to the splash once the start-up scene runs.
class StartupLoader : public engine::Component {
public:
    void start() override { engine::SceneManager::instance().loadScene(1); }
};

}  // namespace

void buildStartupScene(engine::Scene& scene) {
    scene.createObject("Startup").addComponent<StartupLoader>();
}

}  // namespace ferlow
