/*
 * Returns a prefab whose function fills the root it is given: first the controller, then the card
 * with its title, switches and buttons. The controller gets pointers to both switches, and every
 * control calls back into it through a guarded reference.
 */
#include "game/level/PausePopup.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/level/PopUp_Pause_Controller.hpp"
#include "game/ui/Popups.hpp"
#include "game/ui/UiKit.hpp"

namespace ferlow {

using engine::TextAnchor;

engine::Prefab pausePopup() {
    return engine::Prefab("PopUp Pause", [](engine::SceneObject& root) {
        auto& popup = root.addComponent<PopUp_Pause_Controller>();
        // The title, a row for each switch, then the two buttons with room above them.
        engine::SceneObject& c = Popups::card(root, {900, 980});
        auto& title = UiKit::rect("Title", &c, {0.5f, 1.0f}, {0, -70}, {800, 110});
        UiKit::localizedLabel(&title.object(), "pause_title", UiKit::Type::Title, TextAnchor::MiddleCenter,
                              UiKit::Ink, true)
            .minFontSize = 50;

        engine::Toggle& music = UiKit::switchToggle("Music", &c, {0.5f, 1.0f}, {0, -220},
                                                    "UI/Level/icon_music", "settings_music");
        engine::Toggle& sound = UiKit::switchToggle("Sound", &c, {0.5f, 1.0f}, {0, -370},
                                                    "UI/Level/icon_sound", "settings_sound");
        popup.music = &music;
        popup.sound = &sound;
        // The listeners hold this reference rather than the bare popup and test it before each
        // call, so an event raised after the controller is gone does nothing. The switch's new
        // value is dropped, as the handlers take no argument.
        engine::Ref<PopUp_Pause_Controller> self(&popup);
        music.onValueChanged.add([self](bool) {
            if (self) self->onToggleMusic();
        });
        sound.onValueChanged.add([self](bool) {
            if (self) self->onToggleSound();
        });
        // The buttons are placed from {0.5, 0}, the title and switches from {0.5, 1}. Offsets of
        // 210 and 50 with a height of 140 leave a gap of 20 between the two buttons.
        auto& resume = UiKit::textButton("Continue", &c, {0.5f, 0.0f}, {0, 210}, {620, 140}, UiKit::Green,
                                         "button_continue");
        resume.cancel = true;  // Escape goes back to the level
        resume.onClick.add(engine::callWhileAlive(self, &PopUp_Pause_Controller::onContinueButton));
        UiKit::textButton("Quit", &c, {0.5f, 0.0f}, {0, 50}, {620, 140}, UiKit::Red, "button_quit")
            .onClick.add(engine::callWhileAlive(self, &PopUp_Pause_Controller::onQuitButton));
    });
}

}  // namespace ferlow
