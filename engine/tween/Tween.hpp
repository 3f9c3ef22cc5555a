#pragma once
// One-shot animations of a scene object's position, scale or of a plain value.
//
//   Tween::moveTo(obj, target, 0.5f).setEase("linear").onComplete([] { ... });
//   co_await Tween::moveBy(obj, {0, 1, 0}, 2.0f);  // in a frame task: on once it has run
// A tween set up with callbacks is made first and awaited after (`auto& t = ...; co_await t;`):
// GCC 12 destroys the temporaries of a co_await expression twice, a captured Ref among them.
//
// A tween starts in the frame it is created (its first step delivers the start value), runs in
// scaled game time unless told otherwise, and ends silently if its object is destroyed. The
// returned reference is for chaining the setters right away: keep id(), not the reference.
// Without setEase the curve is "easeOutExpo".
#include <glm/glm.hpp>

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/task/Task.hpp"
#include "engine/tween/Easing.hpp"

namespace engine {

class SceneObject;

class TweenDescr {
public:
    TweenDescr& setDelay(float seconds);
    TweenDescr& setEase(std::string_view curveName);  // unknown names keep the default, with a warning
    TweenDescr& setEase(EaseFunction curve);
    TweenDescr& setIgnoreTimeScale(bool ignore);
    // Path tweens: turn the object to face its direction of travel (on by default).
    TweenDescr& setOrientToPath(bool orient);
    TweenDescr& onUpdate(std::function<void(float)> callback);
    TweenDescr& onUpdateVec2(std::function<void(glm::vec2)> callback);
    TweenDescr& onUpdateVec3(std::function<void(glm::vec3)> callback);
    TweenDescr& onComplete(std::function<void()> callback);
    int id() const { return id_; }

    // Awaited in a frame task (right where it is made and set up), a tween holds the task for its
    // delay and its time, in the time it runs in, and to the end of the frame of its last step.
    Task operator co_await() const;

private:
    friend class Tween;
    enum class Kind { MoveWorld, MoveLocal, MoveBy, Path, Scale, Value1, Value2, Value3, Shake };
    void apply(float ratio);
    void begin();

    int id_ = 0;
    Kind kind_ = Kind::Value1;
    Ref<SceneObject> target_;
    float duration_ = 0, delay_ = 0, elapsed_ = 0;
    bool started_ = false, finished_ = false, ignoreTimeScale_ = false, orient_ = true;
    EaseFunction ease_ = &Easing::easeOutExpo;
    glm::vec3 from_{0.0f}, to_{0.0f};
    std::vector<glm::vec3> path_;
    std::vector<float> pathLengths_;
    std::function<void(float)> onUpdate1_;
    std::function<void(glm::vec2)> onUpdate2_;
    std::function<void(glm::vec3)> onUpdate3_;
    std::function<void()> onComplete_;
};

class Tween {
public:
    // World position.
    static TweenDescr& moveTo(SceneObject& object, glm::vec3 to, float time);
    static TweenDescr& moveLocalTo(SceneObject& object, glm::vec3 to, float time);
    // By an offset in the object's own axes.
    static TweenDescr& moveBy(SceneObject& object, glm::vec3 delta, float time);
    // Through every world point in order on a smooth curve, facing the travel direction.
    static TweenDescr& movePath(SceneObject& object, std::vector<glm::vec3> points, float time);
    // Local scale.
    static TweenDescr& scaleTo(SceneObject& object, glm::vec3 to, float time);
    static TweenDescr& value(SceneObject& object, float from, float to, float time);
    static TweenDescr& value(SceneObject& object, glm::vec2 from, glm::vec2 to, float time);
    static TweenDescr& value(SceneObject& object, glm::vec3 from, glm::vec3 to, float time);
    // Shakes the local position around where it is, ending back there.
    static TweenDescr& shake(SceneObject& object, float magnitude, float time);
    // The same with an amount per axis ({3, 3, 0} keeps a UI element in its plane).
    static TweenDescr& shake(SceneObject& object, glm::vec3 amount, float time);

    static void cancel(int id);
    static void cancelAll(SceneObject& object);
    static int count(const SceneObject& object);
    static bool isTweening(const SceneObject& object) { return count(object) > 0; }
    static int totalCount();

    // A point on the curve a path tween follows, ratio in [0, 1] by distance along it.
    static glm::vec3 pathPoint(const std::vector<glm::vec3>& points, float ratio);

    // Application.
    static void update();
    static void reset();

private:
    static TweenDescr& make(SceneObject& object, float time);
};

}  // namespace engine
