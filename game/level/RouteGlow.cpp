/*
 * Draws one flat quad with a soft disc picture per point, added onto what lies beneath. Points are
 * in the object's space, and both draw and bounds take them to the world through the object's
 * matrix, so the box keeps covering the discs when the object moves or turns.
 */
#include "game/level/RouteGlow.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/render/CameraPass.hpp"
#include "engine/render/Sprite.hpp"

namespace ferlow {

engine::Bounds RouteGlow::bounds() const {
    const glm::mat4 m = transform().localToWorld();
    // Without points lo and hi would keep their inverted start values, so a box of no size at the
    // object's position is returned.
    if (!points || points->empty()) return engine::Bounds(glm::vec3(m[3]), glm::vec3(0.0f));
    glm::vec3 lo(1e30f), hi(-1e30f);
    const float r = diameter * 0.5f;
    for (const glm::vec3& p : *points) {
        lo = glm::min(lo, p - glm::vec3(r, 0.0f, r));
        hi = glm::max(hi, p + glm::vec3(r, 0.0f, r));
    }
    return engine::Bounds::fromMinMax(lo, hi).transformed(m);
}

void RouteGlow::draw(engine::CameraPass& pass) const {
    if (!points || color.a <= 0.0f) return;
    static const std::shared_ptr<engine::Sprite> soft = engine::Sprite::disc(1.0f);
    const glm::mat4 m = transform().localToWorld();
    const float r = diameter * 0.5f;
    for (const glm::vec3& p : *points) {
        const glm::vec3 corners[4] = {glm::vec3(m * glm::vec4(p + glm::vec3(-r, 0, -r), 1.0f)),
                                      glm::vec3(m * glm::vec4(p + glm::vec3(r, 0, -r), 1.0f)),
                                      glm::vec3(m * glm::vec4(p + glm::vec3(r, 0, r), 1.0f)),
                                      glm::vec3(m * glm::vec4(p + glm::vec3(-r, 0, r), 1.0f))};
        pass.addQuad(corners, soft, color, engine::BlendMode::Additive);
    }
}

}  // namespace ferlow
