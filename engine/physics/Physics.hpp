#pragma once
// Ray casts against the box collision volumes.
#include <glm/glm.hpp>
#include <optional>

#include "engine/render/Ray.hpp"

namespace engine {

class BoxCollider;
class SceneObject;

struct RaycastHit {
    BoxCollider* collider = nullptr;
    SceneObject* object = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0;
};

class Physics {
public:
    // The nearest volume that the ray enters within maxDistance (a ray starting inside a volume
    // hits it at distance 0), restricted to objects whose layer bit is in layerMask.
    static std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = 1e30f,
                                             unsigned layerMask = ~0u);
};

}  // namespace engine
