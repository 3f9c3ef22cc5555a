/*
 * Two actions that rewrite the saved progress as soon as they start and then restart the game from
 * the splash scene. One marks the tutorials as seen and replaces the stars with those in its
 * lists; the other resets the game state. Both change the state first and then share the same
 * ending, a dialogue script whose callback loads the splash scene.
 */
#include "game/levelscreen/HiddenFullUnlockAction.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/resources/Resources.hpp"
#include "game/core/GameState.hpp"
#include "game/core/LevelId.hpp"
#include "game/core/PersistenceManager.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/menus/Constants.hpp"

namespace ferlow {

namespace {

// Plays the confirmation, then restarts; without a stage or a script it restarts at once.
void confirmThenRestart(engine::SceneObject* stage, const std::string& script) {
    auto* host = stage ? stage->component<DramaticDialogueSystem>() : nullptr;
    auto text = engine::Resources::loadText(script);
    if (!host || !text || text->empty()) {
        engine::Log::error("Dialogue script '" + script + "' is missing");
        HiddenFullUnlockAction::autoTerminate();
        return;
    }
    stage->setActive(true);
    // The callback captures nothing, so it doesn't depend on the action that started the script
    // still existing.
    host->RunScript(
        *text, [] { HiddenFullUnlockAction::autoTerminate(); }, script);
}

// Entry i of a list goes to the level make(world, i); entries past the world's levels are ignored.
void storeStars(GameState& state, const std::vector<int>& first, const std::vector<int>& second, int count,
                LevelId (*make)(int, int)) {
    // The first list sets how far the loop runs: with 3 entries there, a fourth in the second list
    // isn't stored.
    for (size_t i = 0; i < first.size() && static_cast<int>(i) < count; ++i) {
        const int at = static_cast<int>(i);
        // A zero or negative entry writes nothing, which leaves the level without stars because
        // the caller has emptied the table.
        if (first[i] > 0) state.setLevelStars(make(0, at).key(), first[i]);
        if (i < second.size() && second[i] > 0) state.setLevelStars(make(1, at).key(), second[i]);
    }
}

}  // namespace

void HiddenFullUnlockAction::autoTerminate() {
    engine::SceneManager::instance().loadScene(Constants::SCENE_NAME_SPLASH);
}

void HiddenFullUnlockAction::start() {
    PersistenceManager& pm = PersistenceManager::instance();
    GameState& state = pm.getGameState();
    state.tutorialWelcomeSeen = true;
    state.tutorialWorld0Seen = true;
    state.tutorialWorld1Seen = true;
    state.tutorialGameRoadsSeen = true;
    state.tutorialGamePipesSeen = true;
    state.tutorialGameNeonSeen = true;
    // Emptied before filling, or levels with a zero entry would keep their earlier stars.
    state.levelStars.clear();
    storeStars(state, biometanoStars, efficienzaStars, LevelId::LevelsPerWorld, &LevelId::regular);
    storeStars(state, bonusBiometanoStars, bonusEfficienzaStars, LevelId::BonusLevelsPerWorld,
               &LevelId::bonus);
    // Comes after the last change to the state and before the restart can begin.
    pm.Synchronize();
    confirmThenRestart(dramaticDialogueController.get(), cheatScript);
}

void HiddenResetterAction::start() {
    PersistenceManager::instance().ResetGameState();
    // The reset is already done here, so a missing script skips only the dialogue.
    confirmThenRestart(dramaticDialogueController.get(), cheatScript);
}

}  // namespace ferlow
