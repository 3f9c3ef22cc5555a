/*
 * Both switches share one helper, which is given the GameState flag to change and the SoundManager
 * method that mutes the matching channel.
 */
#include "game/audio/SoundSwitches.hpp"

#include "engine/analytics/Analytics.hpp"
#include "engine/core/Log.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/DebugSwitch.hpp"

namespace ferlow {

namespace {

const char* trueFalse(bool value) {
    return value ? "True" : "False";
}

void setSwitch(bool GameState::*flag, bool active, const std::string& screen, const char* handler,
               const char* channel, void (SoundManager::*mute)(bool)) {
    PersistenceManager& pm = PersistenceManager::instance();
    GameState& state = pm.getGameState();
    if (Constants::debugEnabled) engine::Log::info(std::string(handler) + ": from " + trueFalse(state.*flag));
    // Set before Synchronize, so the save carries the new value.
    state.*flag = active;
    pm.Synchronize();
    (SoundManager::instance().*mute)(!active);
    // The flag means active while the manager and the event speak of mute, hence the negation:
    // turning sound off on a screen named "menu" stores false, calls setMuteSFX(true) and reports
    // "settings:menu:sfx:mute:True".
    engine::Analytics::designEvent("settings:" + screen + ":" + channel + ":mute:" + trueFalse(!active));
}

}  // namespace

void SoundSwitches::setSoundActive(bool active, const std::string& screen) {
    setSwitch(&GameState::soundActive, active, screen, "onToggleSound", "sfx", &SoundManager::setMuteSFX);
}

void SoundSwitches::setMusicActive(bool active, const std::string& screen) {
    setSwitch(&GameState::musicActive, active, screen, "onToggleMusic", "bgm", &SoundManager::setMuteBGM);
}

}  // namespace ferlow
