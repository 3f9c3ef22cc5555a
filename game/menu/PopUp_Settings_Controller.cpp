/*
 * Connects the settings switches with the places where their values are kept. Opening copies the
 * stored values into the switches and marks the current language; each handler then carries one
 * switch's new value back. Music and sound go through SoundSwitches, reduced motion through
 * GameMotion, and notifications straight into the progress record.
 */
#include "game/menu/PopUp_Settings_Controller.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/audio/SoundSwitches.hpp"
#include "game/localization/Service.hpp"
#include "game/menu/LanguageToggle.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/DebugSwitch.hpp"
#include "game/ui/GameMotion.hpp"

namespace ferlow {

// The switches show what is stored; setting them is no choice of the player's, so their change
// handlers do not run: opening the popup writes nothing (a stored "lang" would stop the game
// following the device's language) and reports nothing.
void PopUp_Settings_Controller::onOpenSettings() {
    const GameState& state = PersistenceManager::instance().getGameState();
    if (music) music->setIsOnWithoutNotify(state.musicActive);
    if (sound) sound->setIsOnWithoutNotify(state.soundActive);
    if (notifications) notifications->setIsOnWithoutNotify(state.notificationsActive);
    // This one value is read from GameMotion and not from the progress record.
    if (reduceMotion) reduceMotion->setIsOnWithoutNotify(GameMotion::reduced());
    const std::string current = Service::Instance() ? Service::Instance()->CurrentLanguage() : std::string();
    for (LanguageToggle* option : {enLangToggle.get(), itLangToggle.get(), frLangToggle.get()}) {
        // An option that is missing, or whose switch is not yet attached, is passed over, and the
        // others are still set.
        if (!option || !option->Toggle()) continue;
        const bool chosen = current == LanguageToggle::languageCode(option->languageType);
        option->Toggle()->setIsOnWithoutNotify(chosen);
        // The frame and tick are set separately, because the silent change above does not call the
        // listener that would react to a choice.
        option->showChosen(chosen);
    }
}

void PopUp_Settings_Controller::onToggleSound() {
    // The second argument tells SoundSwitches that the change came from this popup.
    if (sound) SoundSwitches::setSoundActive(sound->isOn(), "popup");
}

void PopUp_Settings_Controller::onToggleMusic() {
    if (music) SoundSwitches::setMusicActive(music->isOn(), "popup");
}

void PopUp_Settings_Controller::onToggleReduceMotion() {
    // Writes only on a real difference, so a notification that brings the value already in force
    // changes nothing.
    if (reduceMotion && reduceMotion->isOn() != GameMotion::reduced())
        GameMotion::setReduced(reduceMotion->isOn());
}

void PopUp_Settings_Controller::onToggleNotifications() {
    if (!notifications) return;
    PersistenceManager& pm = PersistenceManager::instance();
    GameState& state = pm.getGameState();
    if (Constants::debugEnabled)
        engine::Log::info(std::string("onToggleNotifications: from ") +
                          (state.notificationsActive ? "True" : "False"));
    // The state is a reference into the persistence manager, so the assignment changes the record
    // itself; the debug line above has to come before it to show the old value.
    state.notificationsActive = notifications->isOn();
    // The changed record is synchronized at once instead of waiting for some later save.
    pm.Synchronize();
}

}  // namespace ferlow
