/*
 * Merges static meshes and flat sprites below one object into a few parts kept in that object's
 * space. When changed_ is set, lateUpdate() runs rebuild(), which gathers renderers with
 * collect(), bakes them into parts by key and sets batched_ on each. merged_ remembers them so
 * that release() can clear that mark. draw() and bounds() read only the finished parts and apply
 * the object's current matrix, so moving the object needs no rebuild.
 */
#include "engine/render/StaticBatch.hpp"

#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/CameraPass.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace engine {

namespace {

bool mergeable(const Renderer& r, int layer) {
    if (!r.isStatic || !r.isActiveAndEnabled() || r.object().layer() != layer) return false;
    // draw() passes one white colour and a clear emission for a whole merged mesh, so a renderer's
    // own emission or glow would be lost; its colour survives as triangle tints.
    if (const auto* m = dynamic_cast<const MeshRenderer*>(&r))
        return m->mesh && !m->mesh->triangles.empty() && m->mesh->isValid() && m->color.a >= 1.0f &&
               m->emission == Color::clear() && m->glow <= 0.0f;
    // A billboard's corners depend on the camera, so they cannot be baked once for all cameras.
    if (const auto* s = dynamic_cast<const SpriteRenderer*>(&r)) return !s->billboard && s->color.a > 0.0f;
    return false;
}

// The static renderers this batch draws: below it, and not below another batch.
void collect(const SceneObject& o, const StaticBatch& self, int layer, std::vector<Renderer*>& out) {
    // An inactive object ends the walk here, which leaves out its whole subtree.
    if (!o.activeSelf() || o.isDestroying()) return;
    // A nested batch keeps its subtree to itself, so no renderer is merged twice; the starting
    // object finds self and goes on.
    if (auto* nearest = o.component<StaticBatch>(); nearest && nearest != &self) return;
    for (Renderer* r : o.components<Renderer>())
        if (mergeable(*r, layer)) out.push_back(r);
    for (const auto& c : o.children()) collect(*c, self, layer, out);
}

void appendMesh(Mesh& merged, const MeshRenderer& r, const glm::mat4& m) {
    const Mesh& source = *r.mesh;
    // A mirroring transform turns the faces inside out: wind them back.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    // Source indices count from the mesh's own first vertex. With 8 vertices already merged,
    // triangle 0, 1, 2 becomes 8, 9, 10, or 8, 10, 9 when mirrored.
    const auto base = static_cast<std::uint32_t>(merged.vertices.size());
    for (const glm::vec3& v : source.vertices) merged.vertices.push_back(glm::vec3(m * glm::vec4(v, 1.0f)));
    // Tints count only when there is exactly one per triangle. One is pushed for every triangle
    // either way, so the merged tints stay in step with the merged triangles.
    const bool tints = source.triangleTints.size() == source.triangleCount();
    for (size_t t = 0; t < source.triangleCount(); ++t) {
        const std::uint32_t a = source.triangles[t * 3], b = source.triangles[t * 3 + 1],
                            d = source.triangles[t * 3 + 2];
        merged.triangles.insert(merged.triangles.end(),
                                {base + a, base + (mirrored ? d : b), base + (mirrored ? b : d)});
        merged.triangleTints.push_back(tints ? source.triangleTints[t] * r.color : r.color);
    }
}

}  // namespace

void StaticBatch::lateUpdate() {
    // However many renderers come or go in a frame, the flag makes it one rebuild.
    if (changed_) rebuild();
}

void StaticBatch::onDisable() {
    Renderer::onDisable();
    release();
    meshes_.clear();
    quads_.clear();
    changed_ = true;  // shown again, it builds afresh
}

void StaticBatch::release() {
    for (const auto& r : merged_)
        if (r) r->batched_ = false;
    merged_.clear();
}

void StaticBatch::rebuild() {
    changed_ = false;
    // Clears the old marks before collecting, or a renderer that no longer qualifies would keep
    // batched_ set.
    release();
    std::vector<Renderer*> found;
    collect(object(), *this, object().layer(), found);

    // Keyed by region (and what else must stay apart), so that each merged part stays local
    // enough to be skipped by a camera that does not see it.
    std::map<std::tuple<bool, int, int>, std::shared_ptr<Mesh>> meshes;
    // Quads are few and cheap to draw: one batch for all of a kind, wherever they lie.
    std::map<std::tuple<int, const Texture*, BlendMode>, std::shared_ptr<QuadBatch>> quads;
    const glm::mat4 toLocal = transform().worldToLocal();
    // Height is ignored. floor() keeps cells equal across zero: with regionSize 16, x = -1 falls
    // in cell -1 and x = 1 in cell 0, where a plain cast would put both in 0.
    auto region = [&](const glm::vec3& c) {
        return std::make_pair(static_cast<int>(std::floor(c.x / regionSize)),
                              static_cast<int>(std::floor(c.z / regionSize)));
    };
    for (Renderer* r : found) {
        const glm::mat4 m = toLocal * r->transform().localToWorld();
        if (const auto* mr = dynamic_cast<const MeshRenderer*>(r)) {
            // The centre alone picks the region, so a mesh that crosses a border goes whole into
            // one part.
            const auto [x, z] = region(mr->mesh->bounds().transformed(m).center);
            auto& merged = meshes[{mr->mesh->doubleSided, x, z}];
            if (!merged) {
                merged = std::make_shared<Mesh>();
                merged->doubleSided = mr->mesh->doubleSided;
            }
            appendMesh(*merged, *mr, m);
        } else {
            // The cast holds because mergeable() lets through only mesh and sprite renderers.
            const auto& sr = static_cast<const SpriteRenderer&>(*r);
            QuadBatch::Quad q;
            sr.corners(m, q.corners);
            q.uv = sr.sprite ? sr.sprite->uv() : glm::vec4(0, 0, 1, 1);
            q.color = sr.color;
            const std::shared_ptr<Texture> texture = sr.sprite ? sr.sprite->texture : nullptr;
            // The sorting order comes first in the key: it is read back below by position, and
            // quads_ ends up in ascending order of it.
            auto& merged = quads[{sr.sortingOrder, texture.get(), sr.blend}];
            if (!merged) {
                merged = std::make_shared<QuadBatch>();
                merged->texture = texture;
                merged->blend = sr.blend;
                // Starts from a real corner, so that the box does not take in the local origin by
                // accident.
                merged->bounds = Bounds(q.corners[0], glm::vec3(0.0f));
            }
            for (const glm::vec3& c : q.corners) merged->bounds.encapsulate(c);
            merged->quads.push_back(q);
        }
        r->batched_ = true;
        merged_.push_back(r->ref<Renderer>());
    }
    meshes_.clear();
    for (auto& [key, mesh] : meshes) {
        // Vertices were appended directly, and draw() culls by these bounds.
        mesh->recalculateBounds();
        meshes_.push_back(std::move(mesh));
    }
    quads_.clear();
    for (auto& [key, batch] : quads) quads_.push_back({std::move(batch), std::get<0>(key)});
}

Bounds StaticBatch::bounds() const {
    const glm::mat4 m = transform().localToWorld();
    std::optional<Bounds> all;
    auto add = [&](const Bounds& b) {
        if (all)
            all->encapsulate(b);
        else
            all = b;
    };
    for (const auto& mesh : meshes_) add(mesh->bounds());
    for (const Quads& q : quads_) add(q.batch->bounds);
    // With nothing merged, the result is a box of no size at the object's position, the matrix's
    // translation column.
    return all ? all->transformed(m) : Bounds(glm::vec3(m[3]), glm::vec3(0.0f));
}

void StaticBatch::draw(CameraPass& pass) const {
    const glm::mat4 m = transform().localToWorld();
    for (const auto& mesh : meshes_)
        if (pass.camera().sees(mesh->bounds().transformed(m)))
            pass.addMesh(mesh, m, Color::white(), Color::clear());
    for (const Quads& q : quads_) {
        const Bounds b = q.batch->bounds.transformed(m);
        if (!pass.camera().sees(b)) continue;
        // The whole batch is sorted at one depth, that of its centre, not quad by quad.
        pass.beginGroup(q.sortingOrder, pass.toCamera(b.center).z);
        pass.addQuadBatch(q.batch, m);
    }
}

}  // namespace engine
