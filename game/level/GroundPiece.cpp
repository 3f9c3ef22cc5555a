/*
 * Skips the mesh below restY - hiddenDepth; with the defaults, y = -1 is still drawn.
 */
#include "game/level/GroundPiece.hpp"

#include "engine/core/SceneObject.hpp"

namespace ferlow {

bool GroundPiece::shown() const {
    return transform().position().y >= restY - hiddenDepth;
}

void GroundPiece::draw(engine::CameraPass& pass) const {
    if (shown()) engine::MeshRenderer::draw(pass);
}

}  // namespace ferlow
