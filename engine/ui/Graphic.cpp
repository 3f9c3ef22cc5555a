/*
 * Tests a canvas point against the clip first, then against the element's rectangle in its own
 * layout space.
 */
#include "engine/ui/Graphic.hpp"

#include "engine/ui/Canvas.hpp"

namespace engine {

bool Graphic::hitTest(const UiNode& node, glm::vec2 canvasPoint) const {
    if (node.clip && !node.clip->contains(canvasPoint)) return false;
    // An element scaled to nothing has no usable inverse matrix for toLayout.
    if (node.scale() < 1e-6f) return false;
    return node.rect.contains(node.toLayout(canvasPoint));
}

}  // namespace engine
