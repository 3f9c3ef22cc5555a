#include "game/dialogue/ActorPanelController.hpp"

#include "engine/core/SceneObject.hpp"

namespace ferlow {

void ActorPanelController::autoDestroy() {
    engine::SceneObject::destroy(object());
}

}  // namespace ferlow
