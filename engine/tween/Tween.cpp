/*
 * Animates scene objects and plain values from one registry of tweens. A factory such as moveTo()
 * adds a descriptor through make(), and the chained setters adjust it before its first step.
 * update(), meant to run once per frame, counts down the delay, lets begin() capture the start
 * state, and calls apply() with the share of the duration that has passed. Cancelling or ending a
 * tween just marks it finished; the end of update() removes the marked ones, so callbacks can add
 * or cancel tweens during the walk.
 */
#include "engine/tween/Tween.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"

namespace engine {
namespace {

// tweens and createdFrame are parallel: index i in both belongs to the same tween, so they must
// grow, shift and shrink together. The unique_ptr keeps a descriptor at its address when the
// vector reallocates, which the references handed out for chaining rely on.
struct Registry {
    std::vector<std::unique_ptr<TweenDescr>> tweens;
    std::vector<long> createdFrame;
    int nextId = 1;
};

Registry& reg() {
    static Registry r;
    return r;
}

constexpr int kSamplesPerSegment = 16;

// Uniform Catmull-Rom through every point; the ends are mirrored so the curve starts and stops
// on the first and last points.
glm::vec3 catmullRom(const std::vector<glm::vec3>& p, float u) {
    const int n = static_cast<int>(p.size());
    if (n == 1) return p[0];
    // The whole part of u picks the segment and the rest is the position in it: with three points,
    // u = 1.25 lies a quarter into the stretch from p[1] to p[2]. At u = 2 the clamp keeps i at 1,
    // so t is 1 and the result is the last point.
    int i = std::clamp(static_cast<int>(u), 0, n - 2);
    float t = u - static_cast<float>(i);
    glm::vec3 p1 = p[static_cast<size_t>(i)], p2 = p[static_cast<size_t>(i + 1)];
    glm::vec3 p0 = i > 0 ? p[static_cast<size_t>(i - 1)] : p1 * 2.0f - p2;
    glm::vec3 p3 = i + 2 < n ? p[static_cast<size_t>(i + 2)] : p2 * 2.0f - p1;
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Entry k holds the distance travelled up to u = k / 16, summed from straight chords between
// samples. Three points give 32 samples and 33 entries. pointAt() searches this table to move at
// an even pace, however unevenly the points are spaced.
std::vector<float> arcTable(const std::vector<glm::vec3>& p) {
    std::vector<float> lengths;
    if (p.size() < 2) return {0.0f};
    const int samples = static_cast<int>(p.size() - 1) * kSamplesPerSegment;
    lengths.reserve(static_cast<size_t>(samples) + 1);
    lengths.push_back(0.0f);
    glm::vec3 prev = p[0];
    for (int k = 1; k <= samples; ++k) {
        glm::vec3 q = catmullRom(p, static_cast<float>(k) / kSamplesPerSegment);
        lengths.push_back(lengths.back() + glm::length(q - prev));
        prev = q;
    }
    return lengths;
}

glm::vec3 pointAt(const std::vector<glm::vec3>& p, const std::vector<float>& lengths, float ratio) {
    if (p.size() < 2) return p.empty() ? glm::vec3(0.0f) : p[0];
    // A curve that overshoots therefore stays at the ends of the path.
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    if (ratio >= 1.0f) return p.back();
    const float total = lengths.back();
    // All samples coincide, so there is no distance to divide up.
    if (total <= 0.0f) return p[0];
    const float d = ratio * total;
    // Finds the first sample beyond d, then interpolates between it and the one before. With
    // lengths 0, 2, 6 and d = 3, k is 2, f is (3 - 2) / (6 - 2) = 0.25 and u is 1.25 / 16. If d
    // rounds up to the total, the search returns end() and k is held at the last entry.
    auto it = std::upper_bound(lengths.begin(), lengths.end(), d);
    size_t k = static_cast<size_t>(std::max<long>(1, it - lengths.begin()));
    k = std::min(k, lengths.size() - 1);
    float a = lengths[k - 1], b = lengths[k];
    float f = b > a ? (d - a) / (b - a) : 0.0f;
    float u = (static_cast<float>(k - 1) + f) / kSamplesPerSegment;
    return catmullRom(p, u);
}

TweenDescr& add(std::unique_ptr<TweenDescr> t) {
    auto& r = reg();
    r.tweens.push_back(std::move(t));
    r.createdFrame.push_back(Time::frameCount());
    return *r.tweens.back();
}

}  // namespace

TweenDescr& TweenDescr::setDelay(float seconds) {
    // Negative delays count as none.
    delay_ = std::max(0.0f, seconds);
    return *this;
}
TweenDescr& TweenDescr::setEase(std::string_view curveName) {
    if (auto f = Easing::byName(curveName))
        ease_ = f;
    else
        Log::warningf("Unknown easing curve '{}'; using easeOutExpo", curveName);
    return *this;
}
TweenDescr& TweenDescr::setEase(EaseFunction curve) {
    // A null curve is ignored, because apply() calls ease_ without checking it.
    if (curve) ease_ = curve;
    return *this;
}
TweenDescr& TweenDescr::setIgnoreTimeScale(bool ignore) {
    ignoreTimeScale_ = ignore;
    return *this;
}
TweenDescr& TweenDescr::setOrientToPath(bool orient) {
    orient_ = orient;
    return *this;
}
TweenDescr& TweenDescr::onUpdate(std::function<void(float)> callback) {
    onUpdate1_ = std::move(callback);
    return *this;
}
TweenDescr& TweenDescr::onUpdateVec2(std::function<void(glm::vec2)> callback) {
    onUpdate2_ = std::move(callback);
    return *this;
}
TweenDescr& TweenDescr::onUpdateVec3(std::function<void(glm::vec3)> callback) {
    onUpdate3_ = std::move(callback);
    return *this;
}
namespace {
// Takes plain values and not the tween, since update() may erase the tween while the task is still
// waiting. Cancelling the tween therefore does not shorten the wait.
Task runFor(double seconds, bool unscaled) {
    co_await WaitSeconds{seconds, unscaled};
    co_await endOfFrame();  // the tweens step after the tasks: this frame's is the last one
}
}  // namespace

Task TweenDescr::operator co_await() const {
    return runFor(delay_ + duration_, ignoreTimeScale_);
}

TweenDescr& TweenDescr::onComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

// Runs once, after the delay, so a transform tween starts from where the object is at that moment
// and not from where it was when the tween was made.
void TweenDescr::begin() {
    started_ = true;
    SceneObject* o = target_.get();
    if (!o) return;
    Transform& t = o->transform();
    switch (kind_) {
        case Kind::MoveWorld:
            from_ = t.position();
            break;
        case Kind::MoveLocal:
            from_ = t.localPosition();
            break;
        case Kind::MoveBy:
            from_ = t.position();
            // to_ arrives as an offset and becomes a world target here, using the rotation at the
            // start. For an object at (5, 0, 0) turned 90 degrees about y, the offset (0, 0, 1)
            // becomes (1, 0, 0) and the target (6, 0, 0). Turning during the move does not bend
            // it.
            to_ = from_ + t.rotation() * to_;
            break;
        case Kind::Scale:
            from_ = t.localScale();
            break;
        case Kind::Shake:
            from_ = t.localPosition();
            break;
        case Kind::Path:
            pathLengths_ = arcTable(path_);
            break;
        default:
            break;
    }
}

void TweenDescr::apply(float ratio) {
    SceneObject* o = target_.get();
    if (!o) return;
    Transform& t = o->transform();
    // The last step uses exactly 1 whatever the curve returns, so the object lands on its target.
    const float e = ratio >= 1.0f ? 1.0f : ease_(ratio);
    switch (kind_) {
        case Kind::MoveWorld:
        case Kind::MoveBy:
            t.setPosition(glm::mix(from_, to_, e));
            break;
        case Kind::MoveLocal:
            t.setLocalPosition(glm::mix(from_, to_, e));
            break;
        case Kind::Scale:
            t.setLocalScale(glm::mix(from_, to_, e));
            break;
        case Kind::Path: {
            glm::vec3 p = pointAt(path_, pathLengths_, e);
            if (orient_ && path_.size() >= 2) {
                constexpr float step = 0.002f;
                // The direction is taken from p to a point slightly ahead. Near the end there is
                // none ahead, so it looks back instead: at e = 0.999, 1.001 is past the end and a
                // is taken at 0.997.
                glm::vec3 a = e + step <= 1.0f ? p : pointAt(path_, pathLengths_, e - step);
                glm::vec3 b = e + step <= 1.0f ? pointAt(path_, pathLengths_, e + step) : p;
                // Two points this close give no usable direction, so the rotation stays as it was.
                if (glm::length(b - a) > 1e-6f) t.setRotation(Transform::lookRotation(b - a));
            }
            t.setPosition(p);
            break;
        }
        case Kind::Shake: {
            if (ratio >= 1.0f) {
                t.setLocalPosition(from_);
            } else {
                glm::vec3 dir(Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f),
                              Random::range(-1.0f, 1.0f));
                // Each step picks a fresh offset from the start position, so offsets do not add
                // up. The reach shrinks with the plain ratio and not the eased one: an amount of 3
                // allows at most 0.75 per axis at ratio 0.75.
                t.setLocalPosition(from_ + dir * to_ * (1.0f - ratio));
            }
            break;
        }
        case Kind::Value1:
            if (onUpdate1_) onUpdate1_(glm::mix(from_.x, to_.x, e));
            break;
        case Kind::Value2:
            if (onUpdate2_) onUpdate2_(glm::mix(glm::vec2(from_), glm::vec2(to_), e));
            break;
        case Kind::Value3:
            if (onUpdate3_) onUpdate3_(glm::mix(from_, to_, e));
            break;
    }
    // For tweens that move or scale an object, the callbacks report the eased progress and the
    // resulting world position, after the transform has been set.
    if (kind_ != Kind::Value1 && kind_ != Kind::Value2 && kind_ != Kind::Value3) {
        if (onUpdate1_) onUpdate1_(e);
        if (onUpdate3_) onUpdate3_(t.position());
    }
}

TweenDescr& Tween::make(SceneObject& object, float time) {
    auto t = std::make_unique<TweenDescr>();
    auto& r = reg();
    t->id_ = r.nextId++;
    t->target_ = object.ref();
    t->duration_ = std::max(0.0f, time);
    return add(std::move(t));
}

TweenDescr& Tween::moveTo(SceneObject& object, glm::vec3 to, float time) {
    auto& t = make(object, time);
    t.kind_ = TweenDescr::Kind::MoveWorld;
    t.to_ = to;
    return t;
}
TweenDescr& Tween::moveLocalTo(SceneObject& object, glm::vec3 to, float time) {
    auto& t = make(object, time);
    t.kind_ = TweenDescr::Kind::MoveLocal;
    t.to_ = to;
    return t;
}
TweenDescr& Tween::moveBy(SceneObject& object, glm::vec3 delta, float time) {
    auto& t = make(object, time);
    t.kind_ = TweenDescr::Kind::MoveBy;
    // Still an offset at this point; begin() turns it into a target.
    t.to_ = delta;
    return t;
}
TweenDescr& Tween::movePath(SceneObject& object, std::vector<glm::vec3> points, float time) {
    auto& t = make(object, time);
    t.kind_ = TweenDescr::Kind::Path;
    // With a single point the object is held at its present position; an empty path would make
    // pointAt() return the origin.
    if (points.empty()) points.push_back(object.transform().position());
    t.path_ = std::move(points);
    return t;
}
TweenDescr& Tween::scaleTo(SceneObject& object, glm::vec3 to, float time) {
    auto& t = make(object, time);
    t.kind_ = TweenDescr::Kind::Scale;
    t.to_ = to;
    return t;
}
TweenDescr& Tween::value(SceneObject& object, float from, float to, float time) {
    auto& t = make(object, time);
    t.kind_ = TweenDescr::Kind::Value1;
    // Narrower values travel in the leading components of from_ and to_, and apply() reads back
    // just those.
    t.from_ = {from, 0, 0};
    t.to_ = {to, 0, 0};
    return t;
}
TweenDescr& Tween::value(SceneObject& object, glm::vec2 from, glm::vec2 to, float time) {
    auto& t = make(object, time);
    t.kind_ = TweenDescr::Kind::Value2;
    t.from_ = {from, 0};
    t.to_ = {to, 0};
    return t;
}
TweenDescr& Tween::value(SceneObject& object, glm::vec3 from, glm::vec3 to, float time) {
    auto& t = make(object, time);
    t.kind_ = TweenDescr::Kind::Value3;
    t.from_ = from;
    t.to_ = to;
    return t;
}
TweenDescr& Tween::shake(SceneObject& object, float magnitude, float time) {
    return shake(object, glm::vec3(magnitude), time);
}

TweenDescr& Tween::shake(SceneObject& object, glm::vec3 amount, float time) {
    auto& t = make(object, time);
    t.kind_ = TweenDescr::Kind::Shake;
    t.to_ = amount;
    t.ease_ = &Easing::linear;
    return t;
}

// The object stays where its last step left it, and the entry is erased by the next clean-up in
// update().
void Tween::cancel(int id) {
    for (auto& t : reg().tweens)
        if (t->id_ == id) t->finished_ = true;
}

void Tween::cancelAll(SceneObject& object) {
    for (auto& t : reg().tweens)
        if (t->target_.get() == &object) t->finished_ = true;
}

int Tween::count(const SceneObject& object) {
    int n = 0;
    for (auto& t : reg().tweens)
        if (!t->finished_ && t->target_.get() == &object) ++n;
    return n;
}

int Tween::totalCount() {
    int n = 0;
    // Tweens whose object is gone are left out even before update() has marked them finished.
    for (auto& t : reg().tweens)
        if (!t->finished_ && t->target_) ++n;
    return n;
}

glm::vec3 Tween::pathPoint(const std::vector<glm::vec3>& points, float ratio) {
    // The length table is rebuilt on each call, at 16 curve samples per segment.
    return pointAt(points, arcTable(points), ratio);
}

void Tween::update() {
    auto& r = reg();
    const long frame = Time::frameCount();
    // Fixed before the walk, so tweens added by callbacks wait for the next update.
    const size_t n = r.tweens.size();
    for (size_t i = 0; i < n; ++i) {
        TweenDescr* t = r.tweens[i].get();
        if (t->finished_) continue;
        if (!t->target_) {
            t->finished_ = true;
            continue;
        }
        const float dt = t->ignoreTimeScale_ ? Time::unscaledDeltaTime() : Time::deltaTime();
        if (!t->started_) {
            // The creation frame's delta is not charged to the delay, as that time passed before
            // the tween existed. With a delay of 0.1 and frames of 0.05, a tween made in frame 10
            // starts in frame 12.
            if (r.createdFrame[i] != frame) t->delay_ -= dt;
            if (t->delay_ > 1e-6f) continue;
            t->begin();
            // The first step shows the start value and leaves elapsed_ at 0. A zero duration falls
            // through instead, so the tween starts, ends and completes in this one update.
            if (t->duration_ > 0.0f) {
                t->apply(0.0f);
                continue;
            }
        } else {
            t->elapsed_ += dt;
        }
        // Frame times do not add up exactly; a hair short of the end is the end.
        float ratio = t->duration_ > 0.0f ? std::min(1.0f, t->elapsed_ / t->duration_) : 1.0f;
        if (ratio > 1.0f - 1e-5f) ratio = 1.0f;
        t->apply(ratio);
        if (ratio >= 1.0f) {
            // Set before the callback, so that count() called from it no longer includes this
            // tween.
            t->finished_ = true;
            if (t->onComplete_) {
                auto done = std::move(t->onComplete_);
                done();
            }
        }
    }
    // Callbacks may have added tweens (appended) or cancelled some; drop the finished ones.
    size_t w = 0;
    // Closes the gaps in place and keeps the order; w is the next free slot. If the second of
    // three is finished, the third moves to index 1 and w ends at 2.
    for (size_t i = 0; i < r.tweens.size(); ++i) {
        if (r.tweens[i]->finished_) continue;
        if (w != i) {
            r.tweens[w] = std::move(r.tweens[i]);
            r.createdFrame[w] = r.createdFrame[i];
        }
        ++w;
    }
    r.tweens.resize(w);
    r.createdFrame.resize(w);
}

// Drops the tweens without calling onComplete. nextId keeps counting, so an id kept from before
// cannot match a newer tween.
void Tween::reset() {
    reg().tweens.clear();
    reg().createdFrame.clear();
}

}  // namespace engine
