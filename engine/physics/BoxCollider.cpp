/*
 * Keeps a shared list of the enabled box colliders, filled and emptied by the enable and disable
 * callbacks, and computes a collider's world-space bounds.
 */
#include "engine/physics/BoxCollider.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"

namespace engine {

namespace {
std::vector<BoxCollider*>& registry() {
    static std::vector<BoxCollider*> r;
    return r;
}
}  // namespace

void BoxCollider::onEnable() {
    registry().push_back(this);
}
void BoxCollider::onDisable() {
    std::erase(registry(), this);
}
const std::vector<BoxCollider*>& BoxCollider::all() {
    return registry();
}

Bounds BoxCollider::bounds() const {
    glm::mat4 m = transform().localToWorld();
    glm::vec3 h = size * 0.5f;
    Bounds b(glm::vec3(m * glm::vec4(center - h, 1.0f)), glm::vec3(0.0f));
    for (int i = 1; i < 8; ++i) {
        // The bits of i choose the corner: 5 is +x, -y, +z. Corner 0 already seeded the box.
        glm::vec3 p = center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        b.encapsulate(glm::vec3(m * glm::vec4(p, 1.0f)));
    }
    return b;
}

}  // namespace engine
