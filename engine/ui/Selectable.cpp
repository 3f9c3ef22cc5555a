/*
 * Tracks whether a widget is held and derives its tint, sprite and scale from that. The pointer
 * events set pressed_, then sink or raise the object and call applyLook(), which works from the
 * current state and can be repeated freely.
 */
#include "engine/ui/Selectable.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Motion.hpp"

namespace engine {

void Selectable::awake() {
    if (!targetGraphic) targetGraphic = Ref<Graphic>(object().component<Graphic>());
}

// One callback shared by all widgets, handed out by reference so that a caller can assign it.
std::function<void(Selectable&)>& Selectable::pressFeedback() {
    static std::function<void(Selectable&)> feedback;
    return feedback;
}

bool Selectable::wantsPress() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::allowsInteraction(object());
}

void Selectable::sink(bool down) {
    // A second press must not store the already shrunken scale as restScale_.
    if (down == sunk_) return;
    if (down) {
        const float k = Motion::scaleOr1(Motion::vocabulary().pressedScale);
        // Leaves sunk_ false, so the release does not write a scale that was never stored.
        if (!sinks || k == 1.0f) return;
        restScale_ = transform().localScale();
        transform().setLocalScale(restScale_ * glm::vec3(k, k, 1.0f));
    } else {
        transform().setLocalScale(restScale_);
    }
    sunk_ = down;
}

// Ends a press cut short by disabling, so the object does not stay shrunk.
void Selectable::onDisable() {
    pressed_ = false;
    sink(false);
    applyLook();
}

void Selectable::onPointerDown(const PointerEventData&) {
    pressed_ = true;
    sink(true);
    applyLook();
    if (auto& feedback = pressFeedback()) feedback(*this);
}
void Selectable::onPointerUp(const PointerEventData&) {
    pressed_ = false;
    sink(false);
    applyLook();
}
void Selectable::onPressCanceled() {
    pressed_ = false;
    sink(false);
    applyLook();
}

void Selectable::applyLook() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    g->stateTint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
    if (auto* img = dynamic_cast<Image*>(g); img && (pressedSprite || disabledSprite)) {
        // The normal sprite is stored before the first swap, and put back whenever neither state
        // sprite applies.
        if (!spriteCaptured_) {
            normalSprite_ = img->sprite;
            spriteCaptured_ = true;
        }
        if (!interactable && disabledSprite)
            img->sprite = disabledSprite;
        else if (interactable && pressed_ && pressedSprite)
            img->sprite = pressedSprite;
        else
            img->sprite = normalSprite_;
    }
}

}  // namespace engine
