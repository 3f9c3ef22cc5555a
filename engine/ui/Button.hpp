#pragma once
// A press-and-release button: onClick runs when the finger lifts over it (not after a drag).
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Signal.hpp"

namespace engine {

class Button : public Selectable {
public:
    Signal<> onClick;
    // Escape presses this button while the focus ring can reach it: a popup's No, OK or Continue.
    bool cancel = false;

    void onPointerClick(const PointerEventData&) override {
        if (interactable && isActiveAndEnabled()) onClick.invoke();
    }
    // Clicks from code (tests, keyboard shortcuts), subject to interactable.
    void click() { onPointerClick({}); }
};

}  // namespace engine
