/*
 * Scales an element evenly in x and y from a value tween, and can switch it off at the end before
 * telling the caller.
 */
#include "game/ui/ScaleToOne.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/tween/Tween.hpp"

namespace ferlow {

void ScaleToOne::start() {
    // Zero whatever scaleFrom says, so an element meant to shrink from 1 stays unseen until Go's
    // tween writes a value.
    if (engine::RectTransform* rt = toBeScaled.get()) rt->transform().setLocalScale(glm::vec3(0.0f));
}

void ScaleToOne::Go(std::function<void()> onComplete) {
    engine::Ref<ScaleToOne> me = ref<ScaleToOne>();
    engine::Tween::value(object(), scaleFrom, scaleTo, duration)
        .onUpdate([me](float v) {
            if (me) me->onScaleOutUpdate(v);
        })
        .onComplete([me, done = std::move(onComplete)] {
            if (me) me->onScaleOutCompleted(done);
        });
}

void ScaleToOne::onScaleOutUpdate(float v) {
    // Flat in z: the element lives on the canvas plane.
    if (engine::RectTransform* rt = toBeScaled.get()) rt->transform().setLocalScale({v, v, 0.0f});
}

void ScaleToOne::onScaleOutCompleted(const std::function<void()>& onComplete) {
    // Hiding comes before the callback, so onComplete can show the element again without being
    // overruled.
    if (deactivateAtEnd)
        if (engine::RectTransform* rt = toBeScaled.get()) rt->object().setActive(false);
    if (onComplete) onComplete();
}

}  // namespace ferlow
