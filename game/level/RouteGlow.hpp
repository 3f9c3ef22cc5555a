#pragma once
// The soft light a lit neon tube throws on the glass around it: a chain of faint additive
// discs lying flat along the tube, close enough that together they read as one even band of
// light rather than as beads. It lives on the lit part of a neon block, so it shows and hides
// with the tube.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {
class Sprite;
}

namespace ferlow {

class RouteGlow : public engine::Renderer {
public:
    // Centres of the discs in the object's own space, on the surface the light falls on; the
    // discs lie in that space's x-z plane.
    std::shared_ptr<const std::vector<glm::vec3>> points;
    float diameter = 0.4f;
    engine::Color color = engine::Color(0.3f, 0.85f, 1.0f, 0.3f);

    engine::Bounds bounds() const override;
    void draw(engine::CameraPass& pass) const override;
};

}  // namespace ferlow
