/*
 * Prepares the app to start directly in one level: it checks the number, rebuilds the scene list,
 * sets up language, mute and analytics state, and can add an object that plays the level and quits
 * with the result.
 */
#include "app/LevelEntry.hpp"

#include <cstdio>
#include <string>

#include "engine/analytics/Analytics.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/GameScenes.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/level/LevelAutoplay.hpp"
#include "game/level/LevelPlayerScene.hpp"
#include "game/level/scenery/DecorativeScenes.hpp"
#include "game/localization/ApplicationInitializer.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/LevelId.hpp"
#include "game/ui/SceneNames.hpp"

namespace ferlow {

// Returns 0 when the run may go on, or 2 for a number LevelId rejects, before any shared state is
// changed.
int prepareLevelEntry(engine::Application& app, int level, bool autoplay) {
    if (!LevelId::fromNumber(level)) {
        std::fprintf(stderr, "ferlow: --level takes 0-23, 100, 101, 200 or 201, not %d\n", level);
        return 2;
    }
    // The level scene first, then the game's own list, so that the menus (when the build has
    // them) are there to return to.
    auto& scenes = engine::SceneManager::instance();
    scenes.clearBuildList();
    scenes.addToBuildList(Constants::SCENE_NAME_LEVEL_PLAYER, LevelPlayerScene::build);
    registerGameScenes();
    // A negative index means registerGameScenes() left no Level1 in the list.
    if (scenes.buildIndexOf("Level1") < 0) registerDecorativeScenes();

    // What the start-up and the splash would have done.
    engine::Log::setEnabled(false);
    // A Service that already exists keeps its language.
    if (!Service::Instance()) {
        std::string systemLanguage;
        Service::CreateInstance(ApplicationInitializer::ChooseStartLanguage(systemLanguage));
    }
    GameState& state = PersistenceManager::instance().getGameState();
    state.currentPlayLevel = level;
    SoundManager& sound = SoundManager::instance();
    // The saved flags mean "on", the setters mean "off", so soundActive true gives mute false.
    sound.setMuteSFX(!state.soundActive);
    sound.setMuteBGM(!state.musicActive);
    engine::Analytics::initialize();

    if (autoplay) {
        auto& driver = engine::SceneObject::create("[AUTOPLAY]");
        // The driver is made before the level loads, so it must survive the scene change.
        driver.dontDestroyOnLoad();
        auto& play = driver.addComponent<LevelAutoplay>();
        play.quickDialogues = app.platform().headless();
        // Runs after this function has returned: level is copied, while app is held by reference
        // and must outlive the driver. The dereference relies on the check at the top.
        play.onFinished = [&app, level] {
            const GameState& s = PersistenceManager::instance().getGameState();
            const std::string key = LevelId::fromNumber(level)->key();
            std::printf("level %d: stars %d, score %d, total %d\n", level, s.getLevelStars(key),
                        s.GetLevelScore(key), s.Player.Score);
            app.quit(0);
        };
        play.onFailed = [&app, level](const std::string& reason) {
            std::fprintf(stderr, "ferlow: autoplay of level %d failed: %s\n", level, reason.c_str());
            app.quit(1);
        };
    }
    return 0;
}

}  // namespace ferlow
