/*
 * Whitens the upward faces of the scenery by swapping its meshes for tinted copies. lateUpdate
 * compares the overlay's children with what it saw last and, on a change, runs cover on the roots
 * it can find. cover asks snowy for one copy per mesh and colour, shares it between renderers
 * through made_, and has the static batches rebuild.
 */
#include "game/level/SnowCover.hpp"

#include <glm/glm.hpp>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/StaticBatch.hpp"

namespace ferlow {

namespace {

const engine::Color kSnow(0.95f, 0.97f, 1.0f, 1.0f);
constexpr float kFlatEnough = 0.55f;  // the up component of a face that holds snow

}  // namespace

std::shared_ptr<const engine::Mesh> SnowCover::snowy(const engine::Mesh& mesh, engine::Color colour) {
    auto out = std::make_shared<engine::Mesh>(mesh);
    const bool tinted = mesh.triangleTints.size() == mesh.triangleCount();
    out->triangleTints.resize(mesh.triangleCount());
    for (size_t t = 0; t < mesh.triangleCount(); ++t) {
        const glm::vec3 a = mesh.vertices[mesh.triangles[t * 3]],
                        b = mesh.vertices[mesh.triangles[t * 3 + 1]],
                        c = mesh.vertices[mesh.triangles[t * 3 + 2]];
        // n.y / len is the face's up component: a 45 degree roof gives 0.71 and turns white, a
        // wall gives 0 and keeps its own tint. A face without area has length 0 and must not reach
        // the division.
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        const engine::Color own = (tinted ? mesh.triangleTints[t] : engine::Color::white()) * colour;
        out->triangleTints[t] = len > 0.0f && n.y / len > kFlatEnough ? kSnow : own;
    }
    out->recalculateBounds();
    return out;
}

void SnowCover::cover(engine::SceneObject& root) {
    for (engine::MeshRenderer* r : root.componentsInChildren<engine::MeshRenderer>(true)) {
        // Copies are remembered in snowy_, so a renderer covered earlier does not get a copy of a
        // copy.
        if (!r->mesh || snowy_.count(r->mesh.get())) continue;
        auto& made = made_[{r->mesh.get(), r->color.r, r->color.g, r->color.b}];
        if (!made) {
            made = snowy(*r->mesh, r->color);
            snowy_.insert(made.get());
        }
        r->mesh = made;
        // The red, green and blue are in the copy's tints now; keeping them here would apply them
        // twice.
        r->color = engine::Color(1, 1, 1, r->color.a);
    }
    // The scenery's batches merged the old faces: they build again from the snowy ones.
    for (engine::StaticBatch* batch : root.componentsInChildren<engine::StaticBatch>(true))
        batch->markChanged();
}

void SnowCover::lateUpdate() {
    if (!overlay_) overlay_ = engine::SceneObject::find(ROOTS[0]);
    engine::SceneObject* overlay = overlay_.get();
    if (!overlay) return;
    const engine::SceneObject* last =
        overlay->childCount() ? &overlay->child(overlay->childCount() - 1) : nullptr;
    if (overlay->childCount() == seenChildren_ && last == seenLast_) return;
    seenChildren_ = overlay->childCount();
    seenLast_ = last;
    for (const char* name : ROOTS)
        if (engine::SceneObject* root = engine::SceneObject::find(name)) cover(*root);
}

}  // namespace ferlow
