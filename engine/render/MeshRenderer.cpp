/*
 * Hands the mesh to the camera pass in the object's world transform, then adds a halo and a ground
 * patch where asked, both sized from the world bounds.
 */
#include "engine/render/MeshRenderer.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/render/CameraPass.hpp"

namespace engine {

Bounds MeshRenderer::bounds() const {
    const glm::mat4 m = transform().localToWorld();
    if (!mesh) return Bounds(glm::vec3(m[3]), glm::vec3(0.0f));
    return mesh->bounds().transformed(m);
}

void MeshRenderer::draw(CameraPass& pass) const {
    if (!mesh || color.a <= 0.0f) return;
    pass.addMesh(mesh, transform().localToWorld(), color, emission);
    // The halo's side is the box's longest edge times glow: half-extents (1, 0.5, 2) with glow 1.5
    // give 2 * 2 * 1.5 = 6.
    if (glow > 0.0f) {
        Bounds b = bounds();
        float s = std::max({b.extents.x, b.extents.y, b.extents.z}) * 2.0f * glow;
        Color halo(emission.r, emission.g, emission.b, 0.8f);
        pass.addBillboard(b.center, {s, s}, Sprite::disc(1.0f), halo, BlendMode::Additive, 0.0f, -0.01f,
                          true);
    }
    if (castsShadow) {
        const Bounds b = bounds();
        // Light from straight above has no horizontal direction to normalize, so the patch then
        // stays centred.
        const glm::vec2 down(pass.lightDirection.x, pass.lightDirection.z);
        const glm::vec2 shift =
            glm::length(down) > 1e-4f ? glm::normalize(down) * (b.extents.y * 0.5f) : glm::vec2(0.0f);
        // Lifted a little, clear of ground level with the bottom of the box.
        const float y = b.min().y + 0.004f, hx = b.extents.x * 1.25f, hz = b.extents.z * 1.25f;
        const glm::vec3 c(b.center.x + shift.x, y, b.center.z + shift.y);
        const glm::vec3 corners[4] = {c + glm::vec3(-hx, 0, -hz), c + glm::vec3(hx, 0, -hz),
                                      c + glm::vec3(hx, 0, hz), c + glm::vec3(-hx, 0, hz)};
        pass.addQuad(corners, Sprite::disc(0.75f), Color(0.05f, 0.06f, 0.1f, 0.24f), BlendMode::Alpha);
    }
}

}  // namespace engine
