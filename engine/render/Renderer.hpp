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
    // Drawing order: lower orders draw first (ground pieces under everything: -1). Within one
    // order, renderers draw back to front by the centre of their bounds, and each renderer's
    // triangles back to front among themselves.
    int sortingOrder = 0;
    // Never moves, turns or changes colour relative to the StaticBatch above it (scenery), which
    // may then draw it merged with its neighbours.
    bool isStatic = false;

    // World-space axis-aligned box around what the renderer draws.
    virtual Bounds bounds() const = 0;
    // Adds this renderer's meshes and quads to a camera's pass.
    virtual void draw(CameraPass& pass) const = 0;
    // Whether what it draws only decorates the scene (smoke, weather): a window at rest may
    // show its changes at a reduced rate.
    virtual bool ambient() const { return false; }

    void onEnable() override;
    void onDisable() override;
    // Every enabled renderer on an active object, in order of enabling.
    static const std::vector<Renderer*>& all();
    // Drawn as part of a StaticBatch rather than on its own.
    bool batched() const { return batched_; }

private:
    friend class StaticBatch;
    // A static renderer that comes or goes changes what the batch above it merges.
    void tellBatch() const;
    bool batched_ = false;
};

}  // namespace engine
