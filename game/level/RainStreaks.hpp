#pragma once
// Falling rain as thin streaks. A particle system turns each of its pictures at random, which
// suits snowflakes and sparks; rain has to stay upright, so it gets this small renderer of its
// own: drops fall through a box around the object, each drawn as a streak along its fall,
// wrapping back to the top when they leave the bottom. A fixed seed keeps pictures repeatable.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Color.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Sprite.hpp"

namespace ferlow {

class RainStreaks : public engine::Renderer {
public:
    int drops = 420;
    glm::vec3 area{14.0f, 9.0f, 14.0f};  // the box the rain falls through, centred on the object
    float speed = 9.0f;                  // world units per second
    float length = 0.6f;
    float width = 0.035f;
    glm::vec3 wind{0.6f, 0.0f, 0.0f};  // sideways drift, world units per second
    engine::Color color = engine::Color(0.86f, 0.91f, 1.0f, 0.7f);
    std::uint32_t seed = 5;

    void awake() override;
    void update() override;
    bool ambient() const override { return true; }
    engine::Bounds bounds() const override;
    void draw(engine::CameraPass& pass) const override;

private:
    std::vector<glm::vec3> offsets_;  // relative to the object
    std::shared_ptr<engine::Sprite> streak_;
};

}  // namespace ferlow
