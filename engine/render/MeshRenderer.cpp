#include "engine/render/MeshRenderer.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/render/CameraPass.hpp"
#include "engine/render/StaticBatch.hpp"

namespace engine {

Bounds MeshRenderer::bounds() const {
    const glm::mat4 m = transform().localToWorld();
    if (!mesh) return Bounds(glm::vec3(m[3]), glm::vec3(0.0f));
    return mesh->bounds().transformed(m);
}

void MeshRenderer::draw(CameraPass& pass) const {
    if (!mesh || color.a <= 0.0f) return;
    pass.addMesh(mesh, transform().localToWorld(), color, emission);
    if (glow > 0.0f) {
        Bounds b = bounds();
        float s = std::max({b.extents.x, b.extents.y, b.extents.z}) * 2.0f * glow;
        Color halo(emission.r, emission.g, emission.b, 0.8f);
        pass.addBillboard(b.center, {s, s}, Sprite::disc(1.0f), halo, BlendMode::Additive, 0.0f, -0.01f,
                          true);
    }
}

void MeshRenderer::onEnable() {
    Renderer::onEnable();
    tellBatch();
}

void MeshRenderer::onDisable() {
    Renderer::onDisable();
    tellBatch();
}

void MeshRenderer::tellBatch() const {
    if (!isStatic) return;
    if (auto* batch = object().componentInParent<StaticBatch>()) batch->markChanged();
}

}  // namespace engine
