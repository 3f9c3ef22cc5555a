/*
 * Turns a sprite into a world-space quad for a camera pass: a billboard goes as a centre and a
 * scaled size, a flat quad as four corners from corners(), which StaticBatch also calls to bake
 * quads.
 */
#include "engine/render/SpriteRenderer.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/render/CameraPass.hpp"

namespace engine {

Bounds SpriteRenderer::bounds() const {
    const Transform& t = transform();
    glm::vec3 s = t.lossyScale();
    // One extent serves all three axes: size 2 by 1 at scale (1, -3, 1) gives max(2, 3) = 3.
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
    glm::vec3 c[4];
    corners(t.localToWorld(), c);
    pass.addQuad(c, sprite, color, blend);
}

void SpriteRenderer::corners(const glm::mat4& m, glm::vec3 out[4]) const {
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const glm::vec2 at[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * glm::vec4(at[i], 0.0f, 1.0f));
}

}  // namespace engine
