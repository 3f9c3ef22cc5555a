#include "engine/render/StaticBatch.hpp"

#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/CameraPass.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace engine {

namespace {

bool mergeable(const MeshRenderer& r, int layer) {
    return r.isStatic && r.isActiveAndEnabled() && r.mesh && !r.mesh->triangles.empty() &&
           r.mesh->isValid() && r.color.a >= 1.0f && r.emission == Color::clear() && r.glow <= 0.0f &&
           r.object().layer() == layer;
}

// The static renderers this batch draws: below it, and not below another batch.
void collect(const SceneObject& o, const StaticBatch& self, int layer, std::vector<MeshRenderer*>& out) {
    if (!o.activeSelf() || o.isDestroying()) return;
    if (auto* nearest = o.component<StaticBatch>(); nearest && nearest != &self) return;
    for (MeshRenderer* r : o.components<MeshRenderer>())
        if (mergeable(*r, layer)) out.push_back(r);
    for (const auto& c : o.children()) collect(*c, self, layer, out);
}

}  // namespace

void StaticBatch::lateUpdate() {
    if (changed_) rebuild();
}

void StaticBatch::onDisable() {
    Renderer::onDisable();
    release();
    parts_.clear();
    changed_ = true;  // shown again, it builds afresh
}

void StaticBatch::release() {
    for (const auto& r : merged_)
        if (r) r->batched_ = false;
    merged_.clear();
}

void StaticBatch::rebuild() {
    changed_ = false;
    release();
    std::vector<MeshRenderer*> found;
    collect(object(), *this, object().layer(), found);

    // Keyed by two-sidedness and region, so that each merged mesh stays local enough to be
    // skipped by a camera that does not see it.
    std::map<std::tuple<bool, int, int>, std::shared_ptr<Mesh>> groups;
    const glm::mat4 toLocal = transform().worldToLocal();
    for (MeshRenderer* r : found) {
        const Mesh& source = *r->mesh;
        const glm::mat4 m = toLocal * r->transform().localToWorld();
        const glm::vec3 c = source.bounds().transformed(m).center;
        const auto key = std::make_tuple(source.doubleSided, static_cast<int>(std::floor(c.x / regionSize)),
                                         static_cast<int>(std::floor(c.z / regionSize)));
        auto& merged = groups[key];
        if (!merged) {
            merged = std::make_shared<Mesh>();
            merged->doubleSided = source.doubleSided;
        }
        // A mirroring transform turns the faces inside out: wind them back.
        const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
        const auto base = static_cast<std::uint32_t>(merged->vertices.size());
        for (const glm::vec3& v : source.vertices)
            merged->vertices.push_back(glm::vec3(m * glm::vec4(v, 1.0f)));
        const bool tints = source.triangleTints.size() == source.triangleCount();
        for (size_t t = 0; t < source.triangleCount(); ++t) {
            const std::uint32_t a = source.triangles[t * 3], b = source.triangles[t * 3 + 1],
                                d = source.triangles[t * 3 + 2];
            merged->triangles.insert(merged->triangles.end(),
                                     {base + a, base + (mirrored ? d : b), base + (mirrored ? b : d)});
            merged->triangleTints.push_back(tints ? source.triangleTints[t] * r->color : r->color);
        }
        r->batched_ = true;
        merged_.push_back(r->ref<MeshRenderer>());
    }
    parts_.clear();
    for (auto& [key, mesh] : groups) {
        mesh->recalculateBounds();
        parts_.push_back({std::move(mesh)});
    }
}

Bounds StaticBatch::bounds() const {
    const glm::mat4 m = transform().localToWorld();
    if (parts_.empty()) return Bounds(glm::vec3(m[3]), glm::vec3(0.0f));
    Bounds all = parts_.front().mesh->bounds();
    for (const Part& p : parts_) all.encapsulate(p.mesh->bounds());
    return all.transformed(m);
}

void StaticBatch::draw(CameraPass& pass) const {
    const glm::mat4 m = transform().localToWorld();
    for (const Part& p : parts_)
        if (pass.camera().sees(p.mesh->bounds().transformed(m)))
            pass.addMesh(p.mesh, m, Color::white(), Color::clear());
}

}  // namespace engine
