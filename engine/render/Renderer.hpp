#pragma once
// Base of everything a camera draws in the world. Enabled renderers on active objects register
// themselves; the frame builder asks each for its primitives once per camera that sees its layer.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/Bounds.hpp"

namespace engine {

class CameraPass;

class Renderer : public Component {
public:
    // World-space axis-aligned box around what the renderer draws.
    virtual Bounds bounds() const = 0;
    // Adds this renderer's triangles and quads to a camera's pass.
    virtual void draw(CameraPass& pass) const = 0;

    void onEnable() override;
    void onDisable() override;
    // Every enabled renderer on an active object, in order of enabling.
    static const std::vector<Renderer*>& all();
};

}  // namespace engine
