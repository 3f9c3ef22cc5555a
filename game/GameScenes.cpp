#include "game/GameScenes.hpp"

#include "engine/core/SceneManager.hpp"
#include "game/level/LevelPlayerScene.hpp"
#include "game/level/scenery/DecorativeScenes.hpp"
#include "game/menu/MainMenuScene.hpp"
#include "game/nickname/NicknameScene.hpp"
#include "game/splash/SplashScene.hpp"
#include "game/splash/StartupScene.hpp"

namespace ferlow {

void registerGameScenes() {
    auto& scenes = engine::SceneManager::instance();
    scenes.addToBuildList(SCENE_NAME_STARTUP, buildStartupScene);
    scenes.addToBuildList("0_Splash", buildSplashScene);
    scenes.addToBuildList("1_MainMenu", buildMainMenuScene);
    scenes.addToBuildList("2_LevelPlayer", LevelPlayerScene::build);
    scenes.addToBuildList(NicknameScene::NAME, buildNicknameScene);
    registerDecorativeScenes();
}

}  // namespace ferlow
