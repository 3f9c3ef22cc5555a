/*
 * Shows the saved music and sound choices on the popup's switches and turns its presses into
 * calls. Initialize must run first, as it stores the two callbacks the buttons end in. A switch
 * change goes through SoundSwitches, while both buttons dismiss the panel and leave what follows
 * to their callback.
 */
#include "game/level/PopUp_Pause_Controller.hpp"

#include "engine/analytics/Analytics.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/PanelMotion.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/audio/SoundSwitches.hpp"
#include "game/persistence/PersistenceManager.hpp"

namespace ferlow {

void PopUp_Pause_Controller::Initialize(Callback quitCallback, Callback continueCallback) {
    pm = &PersistenceManager::instance();
    sm = &SoundManager::instance();
    const GameState& state = pm->getGameState();
    // Showing the saved values is not a change: the switches' handlers must not run for it.
    if (music) music->setIsOnWithoutNotify(state.musicActive);
    if (sound) sound->setIsOnWithoutNotify(state.soundActive);
    QuitAction = std::move(quitCallback);
    ContinueAction = std::move(continueCallback);
    engine::Analytics::designEvent("settings:pause:open");
}

void PopUp_Pause_Controller::onToggleSound() {
    if (sound) SoundSwitches::setSoundActive(sound->isOn(), "pause");
}

void PopUp_Pause_Controller::onToggleMusic() {
    if (music) SoundSwitches::setMusicActive(music->isOn(), "pause");
}

void PopUp_Pause_Controller::onQuitButton() {
    // The callback is handed to dismissOnce rather than called here, and the event is logged only
    // when dismissOnce returns true. An empty QuitAction is skipped, since calling an empty
    // std::function throws.
    if (engine::PanelMotion::dismissOnce(object(), [this] {
            if (QuitAction) QuitAction(*this);
        }))
        engine::Analytics::designEvent("settings:pause:close:quit");
}

void PopUp_Pause_Controller::onContinueButton() {
    if (engine::PanelMotion::dismissOnce(object(), [this] {
            if (ContinueAction) ContinueAction(*this);
        }))
        engine::Analytics::designEvent("settings:pause:close:continue");
}

}  // namespace ferlow
