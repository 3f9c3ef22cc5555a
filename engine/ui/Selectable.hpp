#pragma once
// Base of the widgets that react to presses (Button, Toggle, InputField). It gives its target
// graphic a tint for the normal, pressed and disabled looks (and swaps sprites if given), and,
// with `sinks`, shrinks its object to the motion vocabulary's pressed scale while it is held, from
// the very frame of the press. Every press of a widget is announced through pressFeedback()
// (a game plays its tap sound there).
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/PointerHandler.hpp"

namespace engine {

class Graphic;

class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    // The graphic that shows the state; by default the Graphic on the same object.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor = Color(0.75f, 0.75f, 0.75f, 1.0f);
    Color disabledColor = Color(0.7f, 0.7f, 0.7f, 0.5f);
    std::shared_ptr<Sprite> pressedSprite;   // optional, for an Image target
    std::shared_ptr<Sprite> disabledSprite;  // optional, for an Image target
    // Sinks under the finger (Motion's pressedScale) while held.
    bool sinks = false;

    // Called with the widget on every press that it takes, by finger or by keyboard (the focus
    // ring presses as a finger would).
    static std::function<void(Selectable&)>& pressFeedback();

    bool isPressed() const { return pressed_; }
    void setInteractable(bool on) {
        interactable = on;
        applyLook();
    }

    void awake() override;
    void onEnable() override { applyLook(); }
    void onDisable() override;
    void lateUpdate() override { applyLook(); }

    bool wantsPress() const override;
    void onPointerDown(const PointerEventData&) override;
    void onPointerUp(const PointerEventData&) override;
    void onPressCanceled() override;

    // Applies the look for the current state at once (the widget also does it every frame).
    void applyLook();

private:
    void sink(bool down);

    bool pressed_ = false;
    bool sunk_ = false;
    glm::vec3 restScale_{1.0f};
    std::shared_ptr<Sprite> normalSprite_;
    bool spriteCaptured_ = false;
};

}  // namespace engine
