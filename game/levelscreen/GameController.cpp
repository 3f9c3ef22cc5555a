/*
 * Scores a finished level from its move count and derives the analytics ids of the current level.
 * The two ids split the same level number, so their boundary at 100 must stay the same in both.
 */
#include "game/levelscreen/GameController.hpp"

#include "game/core/GameState.hpp"

namespace ferlow {

int GameController::rating(int par, int totalMoves) {
    int spare = barLength(par) - totalMoves;
    // Moves beyond the bar count as zero spare, which lands in the lowest rating.
    if (spare < 0) spare = 0;
    if (spare < 2) return 1;
    // The division drops the remainder: par 10 gives a limit of 7, so 2 to 6 spare moves rate 2;
    // par 9 gives a limit of 6.
    if (spare < par / 2 + 2) return 2;
    return 4;
}

std::string GameController::GetAnalyticsWorldId(const GameState& state) {
    const int level = state.currentPlayLevel;
    // Below 100 a world holds 12 levels, so 27 is world2, level3. From 100 the hundreds carry the
    // world and the rest is numbered after those 12: 205 is world1, level17.
    return "world" + std::to_string(level < 100 ? level / 12 : level / 100 - 1);
}

std::string GameController::GetAnalyticsLevelId(const GameState& state) {
    const int level = state.currentPlayLevel;
    return "level" + std::to_string(level < 100 ? level % 12 : level % 100 + 12);
}

// The level flow arrives with the level runtime, the sound manager and the dialogue host.
void GameController::start() {}
void GameController::update() {}
void GameController::onMove(int) {}
void GameController::onUndoMove() {}
void GameController::onRestartLevel() {}
void GameController::onPause() {}
void GameController::onGameWonInitiated() {}
void GameController::runLevelCompleted() {}
void GameController::onGameWon(int, float) {}
void GameController::closeLevelPlayer() {}
void GameController::openYesNoPopup(const std::string&, YesNoCallback, YesNoCallback) {}
void GameController::openOkPopup(const std::string&, OkCallback) {}
void GameController::openPausePopup(PauseCallback, PauseCallback) {}
engine::Task GameController::minimumLoadingTime() { co_return; }
engine::Task GameController::returnToMainMenu() { co_return; }
void GameController::levelLoaded() {}
void GameController::startTutorial(const std::string&, std::function<void()>) {}
void GameController::ready() {}
void GameController::setStarLit(engine::SceneObject*, bool) {}
void GameController::showLoadError() {}

}  // namespace ferlow
