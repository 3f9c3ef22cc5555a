#pragma once
// The popup that introduces Korvel and what the game teaches, shown the first time the player
// presses play. Its link opens the company's home page; closing it hands back to the splash.
#include <functional>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

class Popup_intro : public engine::Component {
public:
    engine::Ref<engine::SceneObject> popup;
    std::function<void()> onclose;

    void setOnclose(std::function<void()> action) { onclose = std::move(action); }
    // Bound to the close control: hides the popup, then runs onclose.
    void autoDisable();
    // Bound to the link: the company's home page (a setting) in the system's browser.
    void openSite();
};

}  // namespace ferlow
