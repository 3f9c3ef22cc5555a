/*
 * Stores the offset once at start, then eases towards target plus offset.
 */
#include "game/level/IsoCameraFollow.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"

namespace ferlow {

void IsoCameraFollow::start() {
    if (engine::SceneObject* t = target.get()) offset = transform().position() - t->transform().position();
}

void IsoCameraFollow::lateUpdate() {
    engine::SceneObject* t = target.get();
    if (!t) return;
    const glm::vec3 wanted = t->transform().position() + offset;
    // The cap stops a long frame overshooting: at smoothing 5, 0.02 s gives 0.1, 0.3 s gives 1.
    const float k = std::min(1.0f, smoothing * engine::Time::deltaTime());
    transform().setPosition(glm::mix(transform().position(), wanted, k));
}

}  // namespace ferlow
