/*
 * On each enable, starts every particle system found below the object, then advances it by
 * `seconds`.
 */
#include "game/level/ParticlePrewarm.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace ferlow {

void ParticlePrewarm::onEnable() {
    for (auto* ps : object().componentsInChildren<engine::ParticleSystem>()) {
        ps->play();
        ps->simulate(seconds);
    }
}

}  // namespace ferlow
