#pragma once
// The settings popup of the main menu: three switches (music, sound effects, notifications) and
// the three language options, each with its flag, a frame and a tick while chosen.
#include "game/menu/UIController.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

class SettingsPopup {
public:
    // Builds the popup as a new root object, hidden, and returns it; its three switches go into
    // the menu's view.
    static engine::SceneObject& build(UIController& ui, UIController::View& view);
};

}  // namespace ferlow
