/*
 * Plays keyframe clips on an object's transform. setBool() starts clips through transitions,
 * play() restarts the clock, and update() advances it every frame; both end in apply(), which
 * samples the clip and writes the pose relative to the rest transform captured at the first
 * successful play().
 */
#include "engine/render/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"

namespace engine {

// Needs keys sorted by time, which addClip() ensures. Times outside the keys hold the first or
// last pose.
AnimationClip::Pose AnimationClip::sample(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().pose;
    if (t >= keys.back().time) return keys.back().pose;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Key &a = keys[i - 1], &b = keys[i];
            // Two keys at the same time would divide by zero; the later one is taken instead.
            float k = (b.time > a.time) ? (t - a.time) / (b.time - a.time) : 1.0f;
            Pose p;
            p.position = glm::mix(a.pose.position, b.pose.position, k);
            p.euler = glm::mix(a.pose.euler, b.pose.euler, k);
            p.scale = glm::mix(a.pose.scale, b.pose.scale, k);
            return p;
        }
    }
    return keys.back().pose;
}

AnimationClip AnimationClip::pulse(std::string name, float length, float peak) {
    AnimationClip c{std::move(name), length, false, {}, {}};
    Pose rest, big;
    big.scale = glm::vec3(peak);
    c.keys = {{0, rest}, {length * 0.4f, big}, {length, rest}};
    return c;
}
// One key pair covers one second, so dps is the turn per cycle; apply() adds up the cycles.
AnimationClip AnimationClip::spin(std::string name, float dps) {
    AnimationClip c{std::move(name), 1.0f, true, {}, {}};
    Pose a, b;
    b.euler = {0, dps, 0};
    c.keys = {{0, a}, {1.0f, b}};
    return c;
}
AnimationClip AnimationClip::bob(std::string name, float period, float height) {
    AnimationClip c{std::move(name), period, true, {}, {}};
    Pose a, b;
    b.position = {0, height, 0};
    c.keys = {{0, a}, {period * 0.5f, b}, {period, a}};
    return c;
}
AnimationClip AnimationClip::moveBy(std::string name, float length, glm::vec3 offset) {
    AnimationClip c{std::move(name), length, false, {}, {}};
    Pose a, b;
    b.position = offset;
    c.keys = {{0, a}, {length, b}};
    return c;
}
AnimationClip AnimationClip::popIn(std::string name, float length) {
    AnimationClip c{std::move(name), length, false, {}, {}};
    Pose a, over, b;
    a.scale = glm::vec3(0.0f);
    over.scale = glm::vec3(1.15f);
    c.keys = {{0, a}, {length * 0.7f, over}, {length, b}};
    return c;
}

void Animator::addClip(AnimationClip clip) {
    std::sort(clip.keys.begin(), clip.keys.end(),
              [](const auto& a, const auto& b) { return a.time < b.time; });
    std::string n = clip.name;
    clips_[n] = std::move(clip);
}

void Animator::addTransition(std::string parameter, bool value, std::string clip) {
    // Registers the parameter as false, so a first setBool(name, false) is no change and plays
    // nothing.
    bools_.try_emplace(parameter, false);
    transitions_.push_back({std::move(parameter), value, std::move(clip)});
}

void Animator::setBool(const std::string& name, bool value) {
    // An unknown name is inserted with the opposite value and counts as changed.
    auto [it, inserted] = bools_.try_emplace(name, !value);
    bool changed = inserted || it->second != value;
    it->second = value;
    if (!changed) return;
    for (const auto& t : transitions_)
        if (t.parameter == name && t.value == value) play(t.clip);
}

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

// An unknown clip returns false and leaves the current one running. The rest pose is captured just
// once; taking it again in the middle of a clip would build that clip's offset into it.
bool Animator::play(const std::string& clip) {
    if (!clips_.count(clip)) return false;
    if (!restCaptured_) {
        const Transform& t = transform();
        restPos_ = t.localPosition();
        restRot_ = t.localRotation();
        restScale_ = t.localScale();
        restCaptured_ = true;
    }
    current_ = clip;
    time_ = 0;
    apply();
    return true;
}

bool Animator::isPlaying() const {
    auto it = clips_.find(current_);
    return it != clips_.end() && (it->second.loop || time_ < it->second.length);
}

void Animator::start() {
    if (!defaultClip.empty() && current_.empty()) play(defaultClip);
}

void Animator::update() {
    advance(Time::deltaTime() * speed);
}

void Animator::advance(float seconds) {
    auto it = clips_.find(current_);
    if (it == clips_.end()) return;
    time_ += seconds;
    // Stopping at length makes isPlaying() false, while the last pose is still written on each
    // update.
    if (!it->second.loop) time_ = std::min(time_, it->second.length);
    apply();
}

void Animator::apply() {
    auto it = clips_.find(current_);
    if (it == clips_.end()) return;
    const AnimationClip& c = it->second;
    float t = c.loop && c.length > 0 ? std::fmod(time_, c.length) : time_;
    // Looping clips with one turn per cycle (spin) keep turning: add whole cycles of rotation.
    AnimationClip::Pose p = c.sample(t);
    if (c.loop && c.length > 0 && !c.keys.empty()) {
        float cycles = std::floor(time_ / c.length);
        // With 90 degrees per cycle of 1 s, time 2.25 samples 22.5 and adds 2 * 90, giving 202.5.
        // Clips that end on their starting angle add nothing.
        p.euler += (c.keys.back().pose.euler - c.keys.front().pose.euler) * cycles;
    }
    Transform& tr = transform();
    tr.setLocalPosition(restPos_ + p.position);
    // Multiplying on the right turns the object about its own rest axes.
    tr.setLocalRotation(restRot_ * Transform::euler(p.euler));
    tr.setLocalScale(restScale_ * p.scale);
    if (c.extra) c.extra(object(), t);
}

}  // namespace engine
