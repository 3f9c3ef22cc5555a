#pragma once
// The level map popup of the main menu and the bonus-level-blocked message.
//
//   Level Map                 Canvas, PopUp_Levels_Controller (hidden until opened)
//     Blocker, Card           title, close button
//       Path                  ScrollRect (clips), arrows above and below
//         Content             Biometano | Efficienza: Level_Progress_Controller each
//           Connector 0..10, Level 1..12, Bonus 1, Bonus 2
//
// Each level button: three stars (its first children), its number, sparkles for the unlock
// effect, an Animator that pulses while the level has just become reachable.
#include <glm/glm.hpp>

#include "engine/core/Prefab.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

class UIController;

class LevelMapPopup {
public:
    // Builds the popup as a new root object, hidden, and returns it.
    static engine::SceneObject& build(UIController& ui);
    static engine::Prefab bonusLevelBlocked();
    // The centre of path step i (0 = the first level, 12 and 13 the bonus levels) in the
    // path's content, from its bottom centre.
    static glm::vec2 stepPosition(int i);
    // Where the scene that level i adds to the land stands (its centre).
    static glm::vec2 scenePosition(int i);
    static constexpr float ContentHeight = 3400.0f;
};

}  // namespace ferlow
