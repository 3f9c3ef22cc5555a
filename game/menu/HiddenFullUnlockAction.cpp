#include "game/menu/HiddenFullUnlockAction.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/resources/Resources.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/GameState.hpp"
#include "game/puzzle/LevelId.hpp"
#include "game/ui/SceneNames.hpp"

namespace ferlow {

namespace {

// The restart waits a moment for the dialogue's thread to end: loading the splash unloads the
// stage, and a script still on its way out would be cut off. Two seconds at most: the
// player is never kept waiting on it for long.
engine::Task restartWhenTheStageIsFree(engine::Ref<DramaticDialogueSystem> host) {
    for (int step = 0; step < 40 && host && host->isScriptRunning(); ++step) co_await engine::wait(0.05);
    HiddenFullUnlockAction::autoTerminate();
}

// Plays the confirmation on the stage, then restarts; without a stage or a script it restarts
// at once.
void confirmThenRestart(engine::Component& action, engine::SceneObject* stage, const std::string& script) {
    auto* host = stage ? stage->component<DramaticDialogueSystem>() : nullptr;
    auto text = engine::Resources::loadText(script);
    if (!host || !text || text->empty()) {
        engine::Log::error("Dialogue script '" + script + "' is missing");
        HiddenFullUnlockAction::autoTerminate();
        return;
    }
    stage->setActive(true);
    engine::Ref<engine::Component> self(&action);
    engine::Ref<DramaticDialogueSystem> hostRef(host);
    host->RunScript(
        *text,
        [self, hostRef] {
            if (self) self->startTask(restartWhenTheStageIsFree(hostRef));
        },
        script);
}

// Entry i of a list goes to the level make(world, i); entries past the world's levels are ignored.
void storeStars(GameState& state, const std::vector<int>& first, const std::vector<int>& second, int count,
                LevelId (*make)(int, int)) {
    for (size_t i = 0; i < first.size() && static_cast<int>(i) < count; ++i) {
        const int at = static_cast<int>(i);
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
    state.levelStars.clear();
    storeStars(state, biometanoStars, efficienzaStars, LevelId::LevelsPerWorld, &LevelId::regular);
    storeStars(state, bonusBiometanoStars, bonusEfficienzaStars, LevelId::BonusLevelsPerWorld,
               &LevelId::bonus);
    pm.Synchronize();
    confirmThenRestart(*this, dramaticDialogueController.get(), cheatScript);
}

void HiddenResetterAction::start() {
    PersistenceManager::instance().ResetGameState();
    confirmThenRestart(*this, dramaticDialogueController.get(), cheatScript);
}

}  // namespace ferlow
