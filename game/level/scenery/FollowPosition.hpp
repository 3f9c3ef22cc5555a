#pragma once
// Keeps an object over another one on the ground plane: the far land of a decorative scene
// stays lined up with "Level Overlay", wherever the level puts the overlay when it loads.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"

namespace ferlow {

class FollowPosition : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;

    void lateUpdate() override;
};

}  // namespace ferlow
