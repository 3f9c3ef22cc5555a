/*
 * Starts linear path tweens for a vehicle: one for the whole object when it has at most one child,
 * otherwise one per child with staggered starts. When child 0 finishes, its callback runs
 * tractorCompleted, which cancels the tweens of the rest.
 */
#include "game/level/ThingAnimator.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/tween/Tween.hpp"
#include "game/puzzle/DebugSwitch.hpp"

namespace ferlow {

void ThingAnimator::Configure(const std::vector<glm::vec3>& path, float duration,
                              const glm::vec3& initialPosition) {
    engine::SceneObject& self = object();
    self.transform().setPosition(initialPosition);
    // A vehicle without parts drives as one body too: there is no leader to single out.
    if (self.childCount() <= 1) {
        if (Constants::debugEnabled) engine::Log::info("Single Thing");
        engine::Tween::movePath(self, path, duration).setOrientToPath(true).setEase("linear");
        return;
    }
    if (Constants::debugEnabled) engine::Log::info("Multi Thing");
    // The callback tests this Ref first, so a component that is gone by then is not called.
    engine::Ref<ThingAnimator> me = ref<ThingAnimator>();
    engine::Tween::movePath(self.child(0), path, duration)
        .setDelay(0.0f)
        .setOrientToPath(true)
        .setEase("linear")
        .onComplete([me] {
            if (me) me->tractorCompleted();
        });
    // Each follower takes the full duration but starts later: child 2 waits 0.9 seconds, so on a 3
    // second drive it has covered 70 percent of the path when the leader arrives.
    for (size_t i = 1; i < self.childCount(); ++i)
        engine::Tween::movePath(self.child(i), path, duration)
            .setDelay(static_cast<float>(i) * FOLLOWER_GAP)
            .setOrientToPath(true)
            .setEase("linear");
}

void ThingAnimator::tractorCompleted() {
    engine::SceneObject& self = object();
    for (size_t i = 1; i < self.childCount(); ++i) engine::Tween::cancelAll(self.child(i));
}

}  // namespace ferlow
