#include "game/splash/StartupScene.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/localization/ApplicationInitializer.hpp"
#include "game/ui/GameMotion.hpp"

namespace ferlow {

// One object: the initializer silences the log, creates the localization service in the start
// language and loads build-list position 1, so every later screen can look its texts up. The
// interface's motion is in force from here on, and every press of a button or a switch plays the
// tap.
void buildStartupScene() {
    GameMotion::install();
    engine::Selectable::pressFeedback() = [](engine::Selectable&) {
        SoundManager::instance().PlaySFX("button_tap");
    };
    engine::SceneObject::create("ApplicationInitializer").addComponent<ApplicationInitializer>();
}

}  // namespace ferlow
