/*
 * Drives one image's opacity with a value tween: start and each tween step write through
 * onFadeOutUpdate, and the tween's end hands over to the caller's callback.
 */
#include "game/ui/FadeAlpha.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/tween/Tween.hpp"

namespace ferlow {

void FadeAlpha::start() {
    onFadeOutUpdate(alphaFrom);
}

void FadeAlpha::Go(std::function<void()> onComplete) {
    // The tween's callbacks check this Ref, so once the component is gone neither the image nor
    // onComplete is touched.
    engine::Ref<FadeAlpha> me = ref<FadeAlpha>();
    engine::Tween::value(object(), alphaFrom, alphaTo, duration)
        .onUpdate([me](float a) {
            if (me) me->onFadeOutUpdate(a);
        })
        .onComplete([me, done = std::move(onComplete)] {
            if (me) me->onFadeOutCompleted(done);
        });
}

void FadeAlpha::onFadeOutUpdate(float alpha) {
    if (engine::Image* image = fader.get()) image->color.a = alpha;
}

void FadeAlpha::onFadeOutCompleted(const std::function<void()>& onComplete) {
    if (onComplete) onComplete();
}

}  // namespace ferlow
