/*
 * Fills the scene manager's build list, pairing each scene name with the function that builds it.
 */
#include "game/GameScenes.hpp"

#include "engine/core/SceneManager.hpp"
#include "game/level/LevelPlayerScene.hpp"
#include "game/level/scenery/DecorativeScenes.hpp"
#include "game/menu/MainMenuScene.hpp"
#include "game/nickname/NicknameScene.hpp"
#include "game/splash/SplashScene.hpp"
#include "game/splash/StartupScene.hpp"
#include "game/ui/SceneNames.hpp"

namespace ferlow {

void registerGameScenes() {
    auto& scenes = engine::SceneManager::instance();
    // Positions follow the order of these calls, so start-up must be added first and splash
    // second; a scene inserted higher up shifts the positions after it.
    scenes.addToBuildList(SCENE_NAME_STARTUP, buildStartupScene);
    scenes.addToBuildList(Constants::SCENE_NAME_SPLASH, buildSplashScene);
    scenes.addToBuildList(Constants::SCENE_NAME_MAIN_MENU, buildMainMenuScene);
    scenes.addToBuildList(Constants::SCENE_NAME_LEVEL_PLAYER, LevelPlayerScene::build);
    scenes.addToBuildList(Constants::SCENE_NICKNAME, buildNicknameScene);
    registerDecorativeScenes();
}

}  // namespace ferlow
