#pragma once
// CPU particles drawn as camera-facing sprites. Particles are born at the object (within
// `shapeRadius`), fly off along `direction` (object axes) spread by up to `spreadAngle` degrees,
// fall with `gravity` (world units/s²), and fade from the start to the end colour and size over
// their life. Emission is continuous (`rateOverTime` per second) plus timed bursts within each
// `duration` cycle. Its own seeded generator keeps pictures repeatable (golden images).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <random>
#include <vector>

#include "engine/render/BlendMode.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {

struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
};

class ParticleSystem : public Renderer {
public:
    struct Particle {
        glm::vec3 position;  // world space
        glm::vec3 velocity;
        float age, lifetime, size, rotation, spin;
    };

    bool playOnAwake = true;
    bool looping = true;
    float duration = 1.0f;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    FloatRange startLifetime{1.0f, 1.5f};
    FloatRange startSpeed{1.0f, 2.0f};
    FloatRange startSize{0.1f, 0.2f};
    FloatRange startSpin{0.0f};  // degrees per second
    float endSizeFactor = 0.2f;
    Color startColor = Color::white();
    Color endColor = Color(1, 1, 1, 0);
    glm::vec3 direction{0, 1, 0};
    float spreadAngle = 25.0f;
    float shapeRadius = 0.0f;
    glm::vec3 gravity{0.0f};
    size_t maxParticles = 500;
    std::shared_ptr<Sprite> sprite;  // none: a soft disc
    BlendMode blend = BlendMode::Alpha;
    std::uint32_t seed = 1;

    void awake() override;
    void update() override;
    Bounds bounds() const override;
    void draw(CameraPass& pass) const override;
    // A system that emits all the time (smoke, snow) is ambient; bursts are not.
    bool ambient() const override { return rateOverTime > 0.0f; }

    void play();
    // Stops emitting; existing particles live on unless clear is true.
    void stop(bool clear = false);
    void clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_; }
    // Emits n particles at once.
    void emit(int n);
    // Advances the simulation by seconds in small steps (to show a running effect at once).
    void simulate(float seconds);
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

private:
    void step(float dt);
    float pick(const FloatRange& r);

    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool seeded_ = false;
    bool playing_ = false;
    float cycleTime_ = 0, emitDebt_ = 0;
    size_t nextBurst_ = 0;
};

}  // namespace engine
