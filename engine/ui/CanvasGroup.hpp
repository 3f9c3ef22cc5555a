#pragma once
// Opacity and interactivity for a whole branch of the interface: every graphic under the group
// is drawn with its alpha multiplied by the group's (groups nest); while the group is not
// interactable no widget under it takes a press, and while it does not block raycasts presses
// pass through it to whatever lies behind. A popup fades in and out through one of these, and
// while it closes a press already goes to the screen it uncovers.
#include "engine/core/Component.hpp"

namespace engine {

class SceneObject;

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // False when a group on the object or above it is switched off for presses.
    static bool allowsInteraction(const SceneObject& object);
};

}  // namespace engine
