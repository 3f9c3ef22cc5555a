/*
 * Scatters drops at random through a box, moves them by fall and wind on each update and draws
 * each as one flat quad. Positions are kept relative to the object, so the rain follows it. The
 * offsets and the sprite come from awake, which update and draw rely on.
 */
#include "game/level/RainStreaks.hpp"

#include <cmath>
#include <random>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/CameraPass.hpp"

namespace ferlow {

void RainStreaks::awake() {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
    offsets_.clear();
    for (int i = 0; i < drops; ++i)
        offsets_.push_back({unit(rng) * area.x, unit(rng) * area.y, unit(rng) * area.z});
    streak_ = engine::Sprite::disc(0.7f);
}

void RainStreaks::update() {
    const float dt = engine::Time::deltaTime();
    const glm::vec3 half = area * 0.5f;
    for (auto& o : offsets_) {
        o += (glm::vec3(0.0f, -speed, 0.0f) + wind) * dt;
        // Adding the box's height instead of resetting to the top keeps the overshoot, and so the
        // spacing: with a height of 9, a drop at -4.6 reappears at 4.4.
        if (o.y < -half.y) o.y += area.y;
        if (o.x > half.x) o.x -= area.x;
        if (o.x < -half.x) o.x += area.x;
    }
}

engine::Bounds RainStreaks::bounds() const {
    return engine::Bounds(transform().position(), area);
}

void RainStreaks::draw(engine::CameraPass& pass) const {
    const glm::vec3 centre = transform().position();
    const glm::vec3 fall = glm::normalize(glm::vec3(0.0f, -speed, 0.0f) + wind);
    // Across the streak: perpendicular to its fall, in the picture's plane.
    glm::vec3 across = glm::cross(fall, glm::cross(pass.cameraRight(), pass.cameraUp()));
    // Looking straight along the fall makes the cross product almost zero, which cannot be
    // normalized into a direction.
    if (glm::length(across) < 1e-4f) across = pass.cameraRight();
    across = glm::normalize(across) * (width * 0.5f);
    const glm::vec3 along = fall * (length * 0.5f);
    for (const auto& o : offsets_) {
        const glm::vec3 p = centre + o;
        const glm::vec3 corners[4] = {p + along - across, p + along + across, p - along + across,
                                      p - along - across};
        pass.addQuad(corners, streak_, color, engine::BlendMode::Alpha);
    }
}

}  // namespace ferlow
