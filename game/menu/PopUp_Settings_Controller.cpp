#include "game/menu/PopUp_Settings_Controller.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/audio/SoundSwitches.hpp"
#include "game/localization/Service.hpp"
#include "game/menu/LanguageToggle.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/DebugSwitch.hpp"

namespace ferlow {

void PopUp_Settings_Controller::onOpenSettings() {
    const GameState& state = PersistenceManager::instance().getGameState();
    if (music) music->setIsOn(state.musicActive);
    if (sound) sound->setIsOn(state.soundActive);
    if (notifications) notifications->setIsOn(state.notificationsActive);
    const std::string current = Service::Instance() ? Service::Instance()->CurrentLanguage() : std::string();
    for (LanguageToggle* option : {enLangToggle.get(), itLangToggle.get(), frLangToggle.get()})
        if (option && option->Toggle())
            option->Toggle()->setIsOn(current == LanguageToggle::languageCode(option->languageType));
}

void PopUp_Settings_Controller::onToggleSound() {
    if (sound) SoundSwitches::setSoundActive(sound->isOn(), "popup");
}

void PopUp_Settings_Controller::onToggleMusic() {
    if (music) SoundSwitches::setMusicActive(music->isOn(), "popup");
}

void PopUp_Settings_Controller::onToggleNotifications() {
    if (!notifications) return;
    PersistenceManager& pm = PersistenceManager::instance();
    GameState& state = pm.getGameState();
    if (Constants::debugEnabled)
        engine::Log::info(std::string("onToggleNotifications: from ") +
                          (state.notificationsActive ? "True" : "False"));
    state.notificationsActive = notifications->isOn();
    pm.Synchronize();
}

}  // namespace ferlow
