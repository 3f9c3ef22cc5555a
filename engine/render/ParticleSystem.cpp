/*
 * Keeps the live particles in one world-space vector that emit() extends, step() ages and moves,
 * and draw() reads. Each step moves the existing particles before it emits, so newborns stay at
 * their birth place until the next step. The cursor nextBurst_ walks the bursts once per cycle and
 * stops at the first one not yet due, so they must be sorted by time. All random numbers come from
 * rng_ in sequence, so an extra draw anywhere changes every later particle.
 */
#include "engine/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/CameraPass.hpp"

namespace engine {

void ParticleSystem::awake() {
    if (!seeded_) {
        rng_.seed(seed);
        seeded_ = true;
    }
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    // play() may come before awake(); the flag keeps the later call from restarting the random
    // sequence.
    if (!seeded_) {
        rng_.seed(seed);
        seeded_ = true;
    }
    // Only a stopped system starts a new cycle; playing an already running one changes nothing.
    if (!playing_) {
        cycleTime_ = 0;
        nextBurst_ = 0;
        emitDebt_ = 0;
    }
    playing_ = true;
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    if (clearParticles) particles_.clear();
}

float ParticleSystem::pick(const FloatRange& r) {
    // An empty or reversed range gives its min and uses up no random number.
    if (r.max <= r.min) return r.min;
    return std::uniform_real_distribution<float>(r.min, r.max)(rng_);
}

void ParticleSystem::emit(int n) {
    const Transform& t = transform();
    glm::vec3 axis =
        glm::length(direction) > 1e-6f ? glm::normalize(t.transformDirection(direction)) : glm::vec3(0, 1, 0);
    // Two axes across the emission axis to spread around it.
    glm::vec3 side =
        std::fabs(axis.y) < 0.99f ? glm::normalize(glm::cross(axis, glm::vec3(0, 1, 0))) : glm::vec3(1, 0, 0);
    glm::vec3 side2 = glm::cross(axis, side);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < n && particles_.size() < maxParticles; ++i) {
        // The square root keeps directions from crowding around the axis: a draw of 0.25 with a 25
        // degree spread tilts by 12.5.
        float tilt = glm::radians(spreadAngle) * std::sqrt(unit(rng_));
        float turn = glm::two_pi<float>() * unit(rng_);
        glm::vec3 dir =
            axis * std::cos(tilt) + (side * std::cos(turn) + side2 * std::sin(turn)) * std::sin(tilt);
        glm::vec3 offset(0.0f);
        if (shapeRadius > 0) {
            glm::vec3 r(unit(rng_) * 2 - 1, unit(rng_) * 2 - 1, unit(rng_) * 2 - 1);
            // The cube root offsets the growth of volume with radius: a draw of 0.125 lands at
            // half of shapeRadius.
            if (glm::length(r) > 1e-6f) offset = glm::normalize(r) * shapeRadius * std::cbrt(unit(rng_));
        }
        Particle p;
        p.position = t.position() + offset;
        p.velocity = dir * pick(startSpeed);
        p.age = 0;
        // The floor keeps draw() from dividing by zero.
        p.lifetime = std::max(0.01f, pick(startLifetime));
        p.size = pick(startSize);
        p.rotation = 360.0f * unit(rng_);
        p.spin = pick(startSpin);
        particles_.push_back(p);
    }
}

void ParticleSystem::step(float dt) {
    if (dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    float cycle = std::max(0.01f, duration);
    float before = cycleTime_;
    cycleTime_ += dt;
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_) {
        // A burst already behind the cycle when this step began, such as one added late, is passed
        // over without firing.
        if (bursts[nextBurst_].time >= before || before == 0) emit(bursts[nextBurst_].count);
        ++nextBurst_;
    }
    // The fraction carries over: 10 per second at 1/60 s adds about 0.167 a step, one particle
    // every six steps or so.
    emitDebt_ += rateOverTime * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    emit(n);
    if (cycleTime_ >= cycle) {
        if (looping) {
            // The overshoot counts towards the new cycle: with a cycle of 1, a time of 1.02
            // becomes 0.02, and a burst at 0 fires right here.
            cycleTime_ = std::fmod(cycleTime_, cycle);
            nextBurst_ = 0;
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_) {
                emit(bursts[nextBurst_].count);
                ++nextBurst_;
            }
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::update() {
    step(Time::deltaTime());
}

void ParticleSystem::simulate(float seconds) {
    const float dt = 1.0f / 60.0f;
    // The last step is cut short so that the steps add up to seconds.
    for (float t = 0; t < seconds; t += dt) step(std::min(dt, seconds - t));
}

Bounds ParticleSystem::bounds() const {
    Bounds b(transform().position(), glm::vec3(0.0f));
    for (const auto& p : particles_) b.encapsulate(p.position);
    return b;
}

void ParticleSystem::draw(CameraPass& pass) const {
    static const std::shared_ptr<Sprite> soft = Sprite::disc(0.6f);
    const auto& pic = sprite ? sprite : soft;
    for (const auto& p : particles_) {
        float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        float s = p.size * (1.0f + (endSizeFactor - 1.0f) * life);
        Color c = Color::lerp(startColor, endColor, life);
        if (c.a <= 0.003f || s <= 0) continue;
        pass.addBillboard(p.position, {s, s}, pic, c, blend, p.rotation, 0.0f, true);
    }
}

}  // namespace engine
