#pragma once
// Draws a mesh with the object's world transform, flat shaded by the scene's directional light.
// `emission` adds light of its own (neon tubes, lit spheres): it is added after shading, so an
// emissive part stays bright in the shade. `glow` > 0 also draws a soft additive halo around
// the mesh, `glow` times the size of its bounds, in the emission colour.
#include <memory>

#include "engine/render/Color.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<const Mesh> mesh;
    Color color = Color::white();
    Color emission = Color::clear();  // rgb light; alpha unused
    float glow = 0.0f;
    // A soft dark patch on the ground under the mesh, a little down the light (vehicles).
    bool castsShadow = false;
    // Moves for ever only to liven the scene (a turning rotor, a bobbing marker): a window at
    // rest shows its motion at a reduced rate, as it does smoke.
    bool isAmbient = false;

    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<const Mesh> m, Color c = Color::white())
        : mesh(std::move(m)), color(c) {}

    Bounds bounds() const override;
    void draw(CameraPass& pass) const override;
    bool ambient() const override { return isAmbient; }
};

}  // namespace engine
