/*
 * Cancels the mirroring inherited from all ancestors by setting only the sign of the label's own x
 * scale.
 */
#include "game/dialogue/UprightLabel.hpp"

#include <cmath>

#include "engine/core/SceneObject.hpp"

namespace ferlow {

void UprightLabel::lateUpdate() {
    float parentSign = 1.0f;
    for (engine::SceneObject* o = object().parent(); o; o = o->parent())
        if (o->transform().localScale().x < 0.0f) parentSign = -parentSign;
    glm::vec3 s = transform().localScale();
    // Two flipped ancestors cancel out, so -2 becomes 2.
    const float want = std::fabs(s.x) * parentSign;
    if (s.x != want) transform().setLocalScale({want, s.y, s.z});
}

}  // namespace ferlow
