/*
 * Assembles the block prefabs: the connectors and motion component first, then the picture, then a
 * collider for movable types. The collider comes last because its depth is measured from the
 * picture's meshes. prototypes() repeats this for each type number and wraps the results as
 * elements.
 */
#include "game/level/BlockPrefabs.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/level/BlockMotion.hpp"
#include "game/level/PipeBlock.hpp"
#include "game/puzzle/Connectors.hpp"

namespace ferlow {
namespace {

// Since -z is up, the top is the smallest z. Vertices from -0.4 to 0.2 give a box 0.6 deep,
// centred at -0.1.
void fitCollider(engine::SceneObject& root) {
    float top = 0.0f, bottom = 0.0f;  // z range; the tile's surface is at 0
    bool any = false;
    for (auto* r : root.componentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->mesh) continue;
        glm::mat4 toBlock(1.0f);
        // Climbs from the mesh's object to the root, leaving out the root's own matrix, so
        // vertices end up in block space.
        for (engine::SceneObject* o = &r->object(); o && o != &root; o = o->parent())
            toBlock = o->transform().localMatrix() * toBlock;
        for (const auto& v : r->mesh->vertices) {
            const float z = (toBlock * glm::vec4(v, 1.0f)).z;
            // The first vertex sets both limits; starting from 0 would stretch the range to the
            // surface.
            top = any ? std::min(top, z) : z;
            bottom = any ? std::max(bottom, z) : z;
            any = true;
        }
    }
    if (!any) {  // no picture: a slab at the surface
        top = -0.3f;
        bottom = 0.1f;
    }
    if (bottom - top < 0.1f) {  // a flat picture still gets some depth to hit
        top -= 0.05f;
        bottom += 0.05f;
    }
    root.addComponent<engine::BoxCollider>(glm::vec3(0.96f, 0.96f, bottom - top),
                                           glm::vec3(0, 0, (top + bottom) * 0.5f));
}

}  // namespace

engine::Prefab BlockPrefabs::make(ElementType type, ModelBuilder buildModel) {
    return engine::Prefab(elementTypeName(type),
                          [type, buildModel = std::move(buildModel)](engine::SceneObject& root) {
                              root.addComponent<PipeBlock>(connectors::shapeAtZero(type));
                              root.addComponent<BlockMotion>();
                              // Without a builder there are no meshes from it, and fitCollider
                              // falls back to its slab.
                              if (buildModel) buildModel(type, root);
                              if (connectors::isMovable(type)) fitCollider(root);
                          });
}

std::vector<Element> BlockPrefabs::prototypes(const ModelBuilder& buildModel) {
    std::vector<Element> out;
    for (int t = 0; t < kElementTypeCount; ++t) {
        Element e;
        // Relies on the types being numbered from 0 without gaps, so an element's index equals its
        // type number.
        e.type = static_cast<ElementType>(t);
        e.prototype = std::make_shared<engine::Prefab>(make(e.type, buildModel));
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace ferlow
