#include "game/splash/StartupScene.hpp"

#include "engine/core/SceneObject.hpp"
#include "game/localization/ApplicationInitializer.hpp"

namespace ferlow {

// One object: the initializer silences the log, creates the localization service in the start
// language and loads build-list position 1, so every later screen can look its texts up.
void buildStartupScene() {
    engine::SceneObject::create("ApplicationInitializer").addComponent<ApplicationInitializer>();
}

}  // namespace ferlow
