/*
 * Runs the level scene's one curtain in both directions. No pointer is kept: lift and drop look
 * the curtain up by ObjectName on each call, then fadeTo points its FadeAlpha at the new range and
 * starts it.
 */
#include "game/ui/SceneCurtain.hpp"

#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Motion.hpp"
#include "game/ui/FadeAlpha.hpp"
#include "game/ui/MenuArt.hpp"

namespace ferlow {

namespace {

FadeAlpha* findCurtain() {
    engine::SceneObject* o = engine::SceneObject::find(std::string(SceneCurtain::ObjectName));
    return o ? o->component<FadeAlpha>() : nullptr;
}

// Fades the curtain from where it stands now to `to`; a fade still under way gives way to it.
void fadeTo(FadeAlpha& curtain, float from, float to, bool takesPresses, std::function<void()> done) {
    engine::Tween::cancelAll(curtain.object());
    if (engine::Image* image = curtain.fader.get()) image->raycastTarget = takesPresses;
    curtain.alphaFrom = from;
    curtain.alphaTo = to;
    curtain.duration = engine::Motion::vocabulary().sceneFade;
    // Written at once, so a lift covers the scene before the tween's first step.
    curtain.onFadeOutUpdate(from);
    curtain.Go(std::move(done));
}

}  // namespace

FadeAlpha& SceneCurtain::build(int sortingOrder) {
    // With both alphas 0, FadeAlpha::start leaves the curtain clear until a lift or drop.
    return MenuArt::curtain(std::string(ObjectName), sortingOrder, 0.0f, 0.0f,
                            engine::Motion::vocabulary().sceneFade);
}

void SceneCurtain::lift() {
    if (FadeAlpha* curtain = findCurtain()) fadeTo(*curtain, 1.0f, 0.0f, false, nullptr);
}

void SceneCurtain::drop(std::function<void()> onCovered) {
    FadeAlpha* curtain = findCurtain();
    if (!curtain) {
        if (onCovered) onCovered();
        return;
    }
    // Starting from the present opacity avoids a jump: a drop that interrupts a lift at 0.4 goes
    // from 0.4 to 1.
    const float now = curtain->fader ? curtain->fader->color.a : 0.0f;
    fadeTo(*curtain, now, 1.0f, true, std::move(onCovered));
}

}  // namespace ferlow
