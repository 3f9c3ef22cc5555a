/*
 * Steps a panel through rest, opening and closing, turning elapsed unscaled time into a group
 * alpha and a scale for the cards. Enabling starts the opening, close() starts the closing, and
 * both end in settle(), which restores full alpha, size and input. The static helpers also take a
 * panel without the component: hiding or dismissing it then happens at once.
 */
#include "engine/ui/PanelMotion.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Motion.hpp"

namespace engine {

CanvasGroup& PanelMotion::group() {
    auto* g = object().component<CanvasGroup>();
    return g ? *g : object().addComponent<CanvasGroup>();
}

void PanelMotion::captureRest() {
    captured_ = true;
    rest_.clear();
    for (const auto& child : object().children())
        if (child.get() != dimmer.get())
            rest_.emplace_back(Ref<SceneObject>(child.get()), child->transform().localScale());
}

// shown: the fade, 0 to 1; grown: the cards' growth, 0 (panelFromScale) to 1 (their own size).
void PanelMotion::apply(float shown, float grown) {
    // The fade is clamped but the growth is not, so a curve that passes 1 shows as an overshoot.
    // With a start scale of 0.9, grown 0.5 gives 0.95 and grown 1.1 gives 1.01.
    group().alpha = std::clamp(shown, 0.0f, 1.0f);
    const float from = Motion::scaleOr1(Motion::vocabulary().panelFromScale);
    const float k = from + (1.0f - from) * grown;
    for (auto& [child, scale] : rest_)
        if (child) child->transform().setLocalScale(scale * glm::vec3(k, k, 1.0f));
}

void PanelMotion::settle() {
    apply(1.0f, 1.0f);
    group().interactable = true;
    group().blocksRaycasts = true;
    phase_ = Phase::Rest;
    elapsed_ = 0.0f;
}

void PanelMotion::onEnable() {
    // The cards are measured at the first step: a builder adds them after this component.
    captured_ = false;
    // Old scales are dropped first, so that settle() below cannot write them back onto the cards.
    rest_.clear();
    if (Motion::vocabulary().panelOpen <= 0.0f) {
        settle();
        return;
    }
    phase_ = Phase::Opening;
    elapsed_ = 0.0f;
    group().interactable = true;
    // Starts transparent, so the panel does not flash at full alpha before the first update().
    group().alpha = 0.0f;
}

void PanelMotion::onDisable() {
    // Hidden from outside mid-motion: it comes back at rest and opens again when shown.
    if (phase_ != Phase::Rest) settle();
    done_ = nullptr;
}

void PanelMotion::update() {
    if (phase_ == Phase::Rest) return;
    if (!captured_) captureRest();
    const MotionVocabulary& v = Motion::vocabulary();
    elapsed_ += Time::unscaledDeltaTime();
    if (phase_ == Phase::Opening) {
        const float t = v.panelOpen > 0.0f ? std::min(1.0f, elapsed_ / v.panelOpen) : 1.0f;
        if (t >= 1.0f) {
            settle();
            return;
        }
        apply(v.fade(t), v.open(t));
        return;
    }
    const float t = v.panelClose > 0.0f ? std::min(1.0f, elapsed_ / v.panelClose) : 1.0f;
    if (t < 1.0f) {
        apply(1.0f - v.fade(t), 1.0f - v.close(t));
        return;
    }
    // The panel is left as it was at rest, so it opens the same way next time it is shown.
    auto done = std::move(done_);
    // The callback is moved out and the phase is back at Rest before it runs, because it may
    // deactivate or destroy this panel.
    done_ = nullptr;
    settle();
    if (done) done();
}

void PanelMotion::close(std::function<void()> done) {
    if (phase_ == Phase::Closing) return;
    const MotionVocabulary& v = Motion::vocabulary();
    // A disabled component gets no steps to finish a closing, so done runs at once.
    if (v.panelClose <= 0.0f || !isActiveAndEnabled()) {
        settle();
        if (done) done();
        return;
    }
    // A panel caught while opening keeps its earlier capture, since its cards are scaled at this
    // moment.
    if (phase_ == Phase::Rest || !captured_) captureRest();
    phase_ = Phase::Closing;
    elapsed_ = 0.0f;
    done_ = std::move(done);
    group().interactable = false;
    group().blocksRaycasts = false;
}

void PanelMotion::show(SceneObject& panel) {
    auto* m = panel.component<PanelMotion>();
    if (m && panel.activeSelf() && m->isClosing()) {
        // Back the way it was going: the opening runs on from the closing's point.
        const MotionVocabulary& v = Motion::vocabulary();
        const float done = v.panelClose > 0.0f ? std::min(1.0f, m->elapsed_ / v.panelClose) : 1.0f;
        m->done_ = nullptr;
        m->phase_ = Phase::Opening;
        // Mirrors the time already spent: a closing that is a quarter through resumes the opening
        // at three quarters of panelOpen.
        m->elapsed_ = (1.0f - done) * v.panelOpen;
        m->group().interactable = true;
        m->group().blocksRaycasts = true;
        return;
    }
    panel.setActive(true);
}

void PanelMotion::hide(SceneObject& panel, std::function<void()> then) {
    Ref<SceneObject> target(&panel);
    auto off = [target, then = std::move(then)] {
        if (target) target->setActive(false);
        if (then) then();
    };
    if (auto* m = panel.component<PanelMotion>())
        m->close(off);
    else
        off();
}

bool PanelMotion::dismissOnce(SceneObject& panel, const std::function<void()>& action) {
    const auto* m = panel.component<PanelMotion>();
    if (panel.isDestroying() || (m && m->isClosing())) return false;
    // The action runs before the closing starts, so it still finds the panel open.
    if (action) action();
    dismiss(panel);
    return true;
}

void PanelMotion::dismiss(SceneObject& panel) {
    Ref<SceneObject> target(&panel);
    auto gone = [target] {
        if (target) SceneObject::destroy(*target);
    };
    if (auto* m = panel.component<PanelMotion>())
        m->close(gone);
    else
        gone();
}

}  // namespace engine
