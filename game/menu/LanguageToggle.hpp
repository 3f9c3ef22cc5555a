#pragma once
// One language option of the settings: its flag, a frame and a tick shown while it is chosen.
// Choosing it changes the language at once, refills every text and picture on screen, and
// stores the choice for the next start.
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Image;
class Toggle;
}  // namespace engine

namespace ferlow {

enum class ELanguageType : std::int32_t { English = 0, Italian = 1, French = 2 };

class LanguageToggle : public engine::Component {
public:
    ELanguageType languageType = ELanguageType::English;
    engine::Ref<engine::Image> toggleIcon;
    engine::Ref<engine::Image> toggleSelection;
    engine::Ref<engine::Image> toggleTickmark;
    engine::Ref<engine::Toggle> toggle;

    engine::Image* Icon() const { return toggleIcon.get(); }
    engine::Image* Selection() const { return toggleSelection.get(); }
    engine::Image* Tickmark() const { return toggleTickmark.get(); }
    engine::Toggle* Toggle() const { return toggle.get(); }

    // The option switch's change handler.
    void SetToggleOn(bool isOn);
    // Only the look: the frame and the tick shown while the option is on.
    void showChosen(bool isOn);
    // The language code an option stands for ("en", "it", "fr"; empty for any other value).
    static const char* languageCode(ELanguageType type);
};

}  // namespace ferlow
