/*
 * Animates a block's first child around its captured rest pose on two independent tracks, a spin
 * and an offset. The entry methods set where a track starts and ends, update() advances the
 * unfinished ones, and show() writes the result to the child. The block object must already be in
 * its new pose when turned() or movedFrom() is called.
 */
#include "game/level/BlockMotion.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"

namespace ferlow {
namespace {

// Cubic ease-out: fast at first, slow at the end. Halfway, at 0.5, it gives 1 - 0.125 = 0.875.
float easeOut(float t) {
    const float u = 1.0f - glm::clamp(t, 0.0f, 1.0f);
    return 1.0f - u * u * u;
}

// The block frame's z points into the ground: up off the board is -z.
constexpr glm::vec3 kLift{0.0f, 0.0f, -BlockMotion::LiftHeight};

}  // namespace

engine::SceneObject* BlockMotion::picture() const {
    return object().childCount() > 0 ? &object().child(0) : nullptr;
}

bool BlockMotion::captureRest() {
    engine::SceneObject* p = picture();
    if (!p) return false;
    // Taken once only, because later the child's transform includes the running spin and offset.
    if (!hasRest_) {
        restPosition_ = p->transform().localPosition();
        restRotation_ = p->transform().localRotation();
        hasRest_ = true;
    }
    return true;
}

void BlockMotion::turned(int turns) {
    if (!captureRest()) return;
    // Adds to the spin still left: with -30 degrees to go, one more turn starts at -120, without a
    // jump.
    spinFrom_ = spin_ - 90.0f * static_cast<float>(turns);
    spin_ = spinFrom_;
    spinDone_ = 0.0f;
    show();
}

void BlockMotion::movedFrom(const glm::vec3& pictureWorld) {
    if (!captureRest()) return;
    // The old world point, seen from the block's new place, gives the lag that then glides to
    // zero.
    offset_ = object().transform().inverseTransformPoint(pictureWorld) - restPosition_;
    setOffsetGoal(glm::vec3(0.0f));
    show();
}

void BlockMotion::lift(bool lifted) {
    if (!captureRest()) return;
    setOffsetGoal(lifted ? kLift : glm::vec3(0.0f));
}

void BlockMotion::carryTo(const glm::vec3& world) {
    if (!captureRest()) return;
    offset_ = object().transform().inverseTransformPoint(world) - restPosition_ + kLift;
    // Start and goal coincide and the track counts as done, so update() does not pull the picture
    // off the finger.
    offsetFrom_ = offsetGoal_ = offset_;
    offsetDone_ = 1.0f;
    show();
}

void BlockMotion::settle() {
    lift(false);
}

void BlockMotion::setOffsetGoal(const glm::vec3& goal) {
    offsetFrom_ = offset_;
    offsetGoal_ = goal;
    offsetDone_ = 0.0f;
}

void BlockMotion::update() {
    if (!moving()) return;
    const float dt = engine::Time::deltaTime();
    if (spinDone_ < 1.0f) {
        spinDone_ = std::min(1.0f, spinDone_ + dt / SpinSeconds);
        spin_ = spinFrom_ * (1.0f - easeOut(spinDone_));
    }
    if (offsetDone_ < 1.0f) {
        offsetDone_ = std::min(1.0f, offsetDone_ + dt / GlideSeconds);
        offset_ = glm::mix(offsetFrom_, offsetGoal_, easeOut(offsetDone_));
    }
    show();
}

void BlockMotion::show() {
    engine::SceneObject* p = picture();
    if (!p || !hasRest_) return;
    p->transform().setLocalPosition(restPosition_ + offset_);
    // Multiplying on the left spins about the block's z axis, whatever the rest rotation is.
    p->transform().setLocalRotation(glm::angleAxis(glm::radians(spin_), glm::vec3(0, 0, 1)) * restRotation_);
}

}  // namespace ferlow
