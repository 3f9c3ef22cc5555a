#pragma once
// A burst of sparkles drawn by the canvas (the result screen's stars pop with one, and three
// stars throw confetti). World
// particle systems draw under every canvas, so the result page needs its own: play() throws a
// ring of soft dots outwards from the element's centre; they slow down, fall a little and fade.
#include <cstdint>
#include <glm/glm.hpp>
#include <random>
#include <vector>

#include "engine/render/BlendMode.hpp"
#include "engine/render/Color.hpp"
#include "engine/ui/Graphic.hpp"

namespace ferlow {

class UiSparkles : public engine::Graphic {
public:
    int count = 18;
    float speed = 520.0f;     // canvas units per second at the start
    float lifetime = 0.8f;    // seconds
    float size = 26.0f;       // canvas units at birth
    float gravity = -380.0f;  // canvas units per second squared (y up)
    engine::Color startColor = engine::Color::rgb(0xfff3a0);
    engine::Color endColor = engine::Color(1.0f, 0.65f, 0.2f, 0.0f);
    std::uint32_t seed = 7;
    // Sparkles are light and add up; confetti are paper, opaque, with hard edges.
    engine::BlendMode blend = engine::BlendMode::Additive;
    float softness = 0.6f;

    UiSparkles() { raycastTarget = false; }

    void play();
    bool isPlaying() const { return !sparks_.empty(); }
    size_t sparkCount() const { return sparks_.size(); }

    void update() override;
    void paint(engine::UiPainter& painter, const engine::UiNode& node) const override;
    bool hitTest(const engine::UiNode&, glm::vec2) const override { return false; }

private:
    struct Spark {
        glm::vec2 position, velocity;
        float age, life, size;
    };
    std::vector<Spark> sparks_;
    std::mt19937 rng_{7};
    bool seeded_ = false;
};

}  // namespace ferlow
