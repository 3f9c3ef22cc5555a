/*
 * Simulates a burst of dots and draws it on the canvas. play() adds sparks to a shared list,
 * update() moves them and drops the expired ones, and paint() draws whatever is left around the
 * node's centre.
 */
#include "game/ui/UiSparkles.hpp"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Time.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Canvas.hpp"

namespace ferlow {

// Sparks still in flight stay, so bursts can overlap. Only the first call reads seed; later bursts
// continue the same random sequence.
void UiSparkles::play() {
    if (!seeded_) {
        rng_.seed(seed);
        seeded_ = true;
    }
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        // Each spark keeps to its own slice of the circle: with 18 sparks a slice is 20 degrees
        // and the jitter stays within 12.
        float a =
            glm::two_pi<float>() * (static_cast<float>(i) + unit(rng_) * 0.6f) / static_cast<float>(count);
        float v = speed * (0.55f + 0.45f * unit(rng_));
        sparks_.push_back({glm::vec2(0.0f), v * glm::vec2(std::cos(a), std::sin(a)), 0.0f,
                           lifetime * (0.7f + 0.3f * unit(rng_)), size * (0.6f + 0.4f * unit(rng_))});
    }
}

void UiSparkles::update() {
    const float dt = engine::Time::deltaTime();
    for (auto& s : sparks_) {
        s.age += dt;
        // The exponential makes the slowing independent of frame rate.
        s.velocity *= std::exp(-3.0f * dt);
        s.velocity.y += gravity * dt;
        s.position += s.velocity * dt;
    }
    std::erase_if(sparks_, [](const Spark& s) { return s.age >= s.life; });
}

void UiSparkles::paint(engine::UiPainter& p, const engine::UiNode& node) const {
    if (sparks_.empty()) return;
    const auto disc = engine::Sprite::disc(softness);
    const glm::vec2 centre = node.rect.center();
    for (const auto& s : sparks_) {
        float t = s.age / s.life;
        engine::Color c = engine::Color::lerp(startColor, endColor, t);
        c = c * color;
        c.a *= node.alpha;
        // A spark shrinks to half its birth size; the last factor turns width into half-width.
        float half = s.size * (1.0f - 0.5f * t) * 0.5f;
        glm::vec2 at = centre + s.position;
        engine::Rect r{at.x - half, at.y - half, half * 2, half * 2};
        glm::vec2 cc[4];
        node.corners(r, cc);
        glm::vec2 px[4];
        for (int i = 0; i < 4; ++i) px[i] = p.toPixel(cc[i]);
        p.list.quad(px, disc->texture, {0, 0, 1, 1}, c, blend);
    }
}

}  // namespace ferlow
