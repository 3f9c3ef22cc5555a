/*
 * Fills the scene manager's build list, pairing each scene name with the function that builds it.
 * The order of the calls sets the positions, so the start-up scene must stay first and the
 * decorative scenes come last.
 */
#include "game/scenes/GameScenes.hpp"

#include "engine/core/SceneManager.hpp"
#include "game/scenes/DecorativeScenes.hpp"
#include "game/scenes/LevelPlayerScene.hpp"
#include "game/scenes/MainMenuScene.hpp"
#include "game/scenes/NicknameScene.hpp"
#include "game/scenes/SplashScene.hpp"
#include "game/scenes/StartupScene.hpp"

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
