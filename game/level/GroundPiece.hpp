#pragma once
// The board that rises under the grid when play starts and sinks when the level is solved
// ("Level Overlay 2"). Our renderer paints back to front without a depth buffer, so nothing
// would hide the board while it is below the ground: it is simply not drawn while its object is
// more than `hiddenDepth` under the height where it rests during play.
#include "engine/render/MeshRenderer.hpp"

namespace ferlow {

class GroundPiece : public engine::MeshRenderer {
public:
    float restY = 0.0f;        // world height of the object during play
    float hiddenDepth = 1.0f;  // not drawn while lower than restY - hiddenDepth

    bool shown() const;
    void draw(engine::CameraPass& pass) const override;
};

}  // namespace ferlow
