#pragma once
// A scrolling view: `content` moves inside `viewport` (by default this object's own rectangle,
// which then clips the content). Drag it with a finger; on release it keeps its velocity and
// slows down (inertia, decelerationRate = share of velocity left after one second); with
// elastic movement it can be pulled past the ends and springs back (elasticity = spring time
// in seconds). Positions and velocities are in canvas units.
//
// verticalNormalizedPosition: 0 = the content's bottom end in view, 1 = its top end.
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/ui/PointerHandler.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Signal.hpp"

namespace engine {

class ScrollRect : public Component, public PointerHandler {
public:
    enum class Movement { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: this object
    bool horizontal = false;
    bool vertical = true;
    Movement movementType = Movement::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 80.0f;   // canvas units per wheel step
    Signal<glm::vec2> onValueChanged;  // the normalized position

    glm::vec2 velocity() const { return velocity_; }
    void setVelocity(glm::vec2 v) { velocity_ = v; }
    void stopMovement() { velocity_ = glm::vec2(0.0f); }
    bool isDragging() const { return dragging_; }

    glm::vec2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float value);
    float horizontalNormalizedPosition() const;

    void awake() override;
    void lateUpdate() override;

    bool wantsDrag() const override { return isActiveAndEnabled(); }
    void onBeginDrag(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onEndDrag(const PointerEventData& e) override;
    bool wantsScroll() const override { return isActiveAndEnabled(); }
    void onScroll(const PointerEventData& e) override;

    // Rectangles in layout space (canvas units).
    Rect viewRect() const;
    Rect contentBounds() const;

protected:
    // How far the content (moved by delta) would have to move back to be inside the view.
    glm::vec2 calculateOffset(glm::vec2 delta) const;
    void setContentPosition(glm::vec2 anchored);
    void notifyIfMoved();

    bool dragging_ = false;
    glm::vec2 velocity_{0.0f};
    glm::vec2 pointerStart_{0.0f}, contentStart_{0.0f}, prevPosition_{0.0f};
    glm::vec2 lastNotified_{-1.0f};
    Rect lastContent_, lastView_;
};

}  // namespace engine
