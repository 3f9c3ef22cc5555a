#pragma once
// The settings popup of the main menu: sound, music and notification switches, kept in the
// progress record, and the three language options.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Toggle;
}

namespace ferlow {

class LanguageToggle;

class PopUp_Settings_Controller : public engine::Component {
public:
    engine::Ref<engine::Toggle> music;
    engine::Ref<engine::Toggle> sound;
    engine::Ref<engine::Toggle> notifications;
    // Reduce motion: only fades, no growing, sinking or pulsing (a preference of the device).
    engine::Ref<engine::Toggle> reduceMotion;
    engine::Ref<LanguageToggle> enLangToggle;
    engine::Ref<LanguageToggle> itLangToggle;
    engine::Ref<LanguageToggle> frLangToggle;

    // Each time the menu shows the popup: the switches from the record, the option of the
    // current language on.
    void onOpenSettings();
    void onToggleSound();
    void onToggleMusic();
    void onToggleNotifications();
    void onToggleReduceMotion();
};

}  // namespace ferlow
