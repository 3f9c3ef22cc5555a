#pragma once
// A box-shaped collision volume in the object's own axes (it turns and scales with the object).
// Only enabled colliders on active objects take part in ray casts.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/Bounds.hpp"

namespace engine {

class BoxCollider : public Component {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    BoxCollider() = default;
    explicit BoxCollider(glm::vec3 s, glm::vec3 c = glm::vec3(0.0f)) : center(c), size(s) {}

    void onEnable() override;
    void onDisable() override;
    static const std::vector<BoxCollider*>& all();
    // World-space box around the (possibly turned) volume.
    Bounds bounds() const;
};

}  // namespace engine
