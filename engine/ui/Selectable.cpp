/*
 * Shows a widget's state by tinting its target graphic and, for images given replacement sprites,
 * swapping the sprite. The press and disable handlers just set the pressed flag and call
 * applyLook(), which works out the whole look afresh from the current flags.
 */
#include "engine/ui/Selectable.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"

namespace engine {

void Selectable::awake() {
    if (!targetGraphic) targetGraphic = Ref<Graphic>(object().component<Graphic>());
}

void Selectable::onDisable() {
    pressed_ = false;
    applyLook();
}

void Selectable::onPointerDown(const PointerEventData&) {
    pressed_ = true;
    applyLook();
}
void Selectable::onPointerUp(const PointerEventData&) {
    pressed_ = false;
    applyLook();
}
void Selectable::onPressCanceled() {
    pressed_ = false;
    applyLook();
}

void Selectable::applyLook() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    g->stateTint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
    if (auto* img = dynamic_cast<Image*>(g); img && (pressedSprite || disabledSprite)) {
        // Remembered once, before the first swap; read later, the image might already hold the
        // pressed or disabled sprite.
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
