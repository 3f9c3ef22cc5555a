#include "engine/render/SpriteRenderer.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/render/CameraPass.hpp"

namespace engine {

Bounds SpriteRenderer::bounds() const {
    const Transform& t = transform();
    glm::vec3 s = t.lossyScale();
    float r = std::max(size.x * std::abs(s.x), size.y * std::abs(s.y));
    return Bounds(t.position(), glm::vec3(r));
}

void SpriteRenderer::draw(CameraPass& pass) const {
    if (color.a <= 0.0f) return;
    const Transform& t = transform();
    if (billboard) {
        glm::vec3 s = t.lossyScale();
        pass.addBillboard(t.position(), {size.x * s.x, size.y * s.y}, sprite, color, blend);
        return;
    }
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const glm::vec3 corners[4] = {t.transformPoint({-hx, -hy, 0}), t.transformPoint({hx, -hy, 0}),
                                  t.transformPoint({hx, hy, 0}), t.transformPoint({-hx, hy, 0})};
    pass.addQuad(corners, sprite, color, blend);
}

}  // namespace engine
