#include "engine/render/MeshRenderer.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/render/CameraPass.hpp"

namespace engine {

namespace {
Bounds transformBounds(const Bounds& local, const glm::mat4& m) {
    glm::vec3 mn = local.min(), mx = local.max();
    Bounds out(glm::vec3(m * glm::vec4(mn, 1.0f)), glm::vec3(0.0f));
    for (int i = 1; i < 8; ++i) {
        glm::vec3 p((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
        out.encapsulate(glm::vec3(m * glm::vec4(p, 1.0f)));
    }
    return out;
}
}  // namespace

Bounds MeshRenderer::bounds() const {
    const glm::mat4 m = transform().localToWorld();
    if (!mesh) return Bounds(glm::vec3(m[3]), glm::vec3(0.0f));
    return transformBounds(mesh->bounds(), m);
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

}  // namespace engine
