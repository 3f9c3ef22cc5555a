/*
 * Copies the target's x and z late each update, keeping its own height; idles without target.
 */
#include "game/level/scenery/FollowPosition.hpp"

namespace ferlow {

void FollowPosition::lateUpdate() {
    engine::SceneObject* t = target.get();
    if (!t) return;
    const glm::vec3 p = t->transform().position();
    transform().setPosition({p.x, transform().position().y, p.z});
}

}  // namespace ferlow
