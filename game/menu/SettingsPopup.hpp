#pragma once
// The settings popup of the main menu: three switches (music, sound effects, notifications) and
// the three language options, each with its flag, a frame and a tick while chosen.
namespace engine {
class SceneObject;
}

namespace ferlow {

class UIController;

class SettingsPopup {
public:
    // Builds the popup as a new root object, hidden, and returns it.
    static engine::SceneObject& build(UIController& ui);
};

}  // namespace ferlow
