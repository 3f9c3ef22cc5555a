#pragma once
// Routes the pointer to the UI before any component's update runs: the application calls
// processFrame() right after the frame's input is applied. The topmost element with a
// raycast target under a press takes it, and the press is taken away from world input, so a
// press on a button never reaches the blocks behind it. The event system also keeps the
// selected text field, which receives the typed text and editing keys.
#include <glm/glm.hpp>

#include "engine/core/Ref.hpp"

namespace engine {

class Graphic;
class Component;
class SceneObject;

class EventSystem {
public:
    static void processFrame();

    // The topmost raycast-target graphic under a screen point (pixels, bottom-left), or null.
    static Graphic* raycast(glm::vec2 screenPoint);
    static bool isPointerOverUi(glm::vec2 screenPoint) { return raycast(screenPoint) != nullptr; }

    // Keyboard focus (an InputField); null for none.
    static Component* selected();
    static void setSelected(Component* component);
    // The back end starts the platform's text input (on-screen keyboard) while this is true.
    static bool wantsTextInput();

    // Pointer travel, in screen pixels, before a press turns into a drag.
    static float dragThreshold();
    static void reset();
};

}  // namespace engine
