#pragma once
// Makes a camera trail its target smoothly: it keeps the offset it had from the target when it
// started and closes a share of the gap each frame, after every other object has moved.
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"

namespace ferlow {

class IsoCameraFollow : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    float smoothing = 5.0f;  // share of the gap closed per second
    glm::vec3 offset{0.0f};  // own position minus the target's, taken at start

    void start() override;
    void lateUpdate() override;
};

}  // namespace ferlow
