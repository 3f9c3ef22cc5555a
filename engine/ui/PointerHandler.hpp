#pragma once
// What a UI component implements to receive the pointer from the event system. A press goes to
// the nearest component, from the hit element up its parents, that takes presses; a drag (the
// pointer moving past the drag threshold) goes to the nearest that takes drags, and cancels the
// press (so a list of buttons scrolls without clicking).
#include <glm/glm.hpp>

namespace engine {

struct PointerEventData {
    glm::vec2 screenPosition{0.0f};  // pixels, bottom-left origin
    glm::vec2 position{0.0f};        // canvas units
    glm::vec2 delta{0.0f};           // canvas units since the previous event
    glm::vec2 pressPosition{0.0f};   // canvas units
    float scroll = 0;                // wheel steps, for onScroll
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool wantsPress() const { return false; }
    virtual bool wantsDrag() const { return false; }
    virtual void onPointerDown(const PointerEventData&) {}
    virtual void onPointerUp(const PointerEventData&) {}
    // Released over the element that was pressed, without a drag in between.
    virtual void onPointerClick(const PointerEventData&) {}
    // The press was taken over by a drag.
    virtual void onPressCanceled() {}
    virtual void onBeginDrag(const PointerEventData&) {}
    virtual void onDrag(const PointerEventData&) {}
    virtual void onEndDrag(const PointerEventData&) {}
    virtual bool wantsScroll() const { return false; }
    virtual void onScroll(const PointerEventData&) {}
    // Selection (keyboard focus) for text fields.
    virtual void onSelect() {}
    virtual void onDeselect() {}
};

}  // namespace engine
