/*
 * Moves a content rectangle within a view in response to drags, wheel steps and leftover velocity.
 * The input handlers place the content at once; lateUpdate() then springs it back or lets it
 * glide, or, during a drag, measures its speed for the glide after release. calculateOffset()
 * supplies the correction at the ends for all of these, and setContentPosition() applies their
 * moves while holding disabled axes still. lateUpdate() finishes by storing the position for the
 * next speed measurement and reporting changes to listeners.
 */
#include "engine/ui/ScrollRect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/RectMask.hpp"

namespace engine {

namespace {

// Critically damped spring towards target (the usual SmoothDamp).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x), so the decay follows elapsed time rather than the number of frames.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step has passed the target, from below or from above; stopping there with no
    // velocity keeps the spring from swinging.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

// Grows ever more slowly with the pull and stays below the view size: a pull of 500 on a view of
// 500 gives 500 * (1 - 1 / 1.55), about 177. The sign follows the pull.
float rubberDelta(float overStretch, float viewSize) {
    return (1.0f - 1.0f / ((std::fabs(overStretch) * 0.55f / viewSize) + 1.0f)) * viewSize *
           (overStretch < 0 ? -1.0f : 1.0f);
}

}  // namespace

void ScrollRect::awake() {
    SceneObject& vp = viewport ? viewport->object() : object();
    if (!vp.component<RectMask>()) vp.addComponent<RectMask>();
    prevPosition_ = content ? content->anchoredPosition : glm::vec2(0.0f);
}

Rect ScrollRect::viewRect() const {
    if (viewport) return viewport->rect();
    if (auto* rt = object().component<RectTransform>()) return rt->rect();
    return {};
}

Rect ScrollRect::contentBounds() const {
    if (!content) return viewRect();
    Rect c = content->rect();
    Rect v = viewRect();
    // Content smaller than the view behaves as if it were as large, around its pivot.
    if (c.width < v.width) {
        float excess = v.width - c.width;
        c.x -= excess * content->pivot.x;
        c.width = v.width;
    }
    if (c.height < v.height) {
        float excess = v.height - c.height;
        // With content 100 high, a view of 300 and a pivot.y of 1, y drops by 200 and the top edge
        // stays where it was.
        c.y -= excess * content->pivot.y;
        c.height = v.height;
    }
    return c;
}

// contentBounds() is at least as large as the view, so at most one end per axis can be out of
// place. With a view from 0 to 100 and content from 20 to 220, x yields -20. The 0.001 tolerance
// keeps rounding noise from waking the spring.
glm::vec2 ScrollRect::calculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == Movement::Unrestricted) return offset;
    Rect c = contentBounds(), v = viewRect();
    glm::vec2 mn = c.min() + delta, mx = c.max() + delta;
    if (horizontal) {
        float minOffset = v.x - mn.x, maxOffset = v.x + v.width - mx.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        float minOffset = v.y - mn.y, maxOffset = v.y + v.height - mx.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::setContentPosition(glm::vec2 p) {
    if (!content) return;
    glm::vec2 cur = content->anchoredPosition;
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    content->anchoredPosition = p;
}

float ScrollRect::verticalNormalizedPosition() const {
    Rect c = contentBounds(), v = viewRect();
    // With nothing hidden the ratio below would divide by roughly zero, so the answer is one of
    // the two ends.
    if (c.height <= v.height + 0.001f) return v.y > c.y + 0.001f ? 1.0f : 0.0f;
    return (v.y - c.y) / (c.height - v.height);
}
void ScrollRect::setVerticalNormalizedPosition(float value) {
    if (!content) return;
    Rect c = contentBounds(), v = viewRect();
    float hidden = c.height - v.height;
    float newMin = v.y - value * hidden;
    content->anchoredPosition.y += newMin - c.y;
    // The reference moves along, so that lateUpdate() does not read this jump as drag speed.
    prevPosition_ = content->anchoredPosition;
}
float ScrollRect::horizontalNormalizedPosition() const {
    Rect c = contentBounds(), v = viewRect();
    if (c.width <= v.width + 0.001f) return v.x > c.x + 0.001f ? 1.0f : 0.0f;
    return (v.x - c.x) / (c.width - v.width);
}

void ScrollRect::onBeginDrag(const PointerEventData& e) {
    if (!content) return;
    dragging_ = true;
    velocity_ = glm::vec2(0.0f);
    pointerStart_ = e.position;
    contentStart_ = content->anchoredPosition;
}

void ScrollRect::onDrag(const PointerEventData& e) {
    if (!dragging_ || !content) return;
    // Measured from the start of the drag, not from the last event, so the damping below does not
    // compound.
    glm::vec2 pos = contentStart_ + (e.position - pointerStart_);
    glm::vec2 offset = calculateOffset(pos - content->anchoredPosition);
    pos += offset;
    if (movementType == Movement::Elastic) {
        Rect v = viewRect();
        // pos now sits exactly at the end; this lets it past again by the damped share of the
        // pull.
        if (offset.x != 0) pos.x -= rubberDelta(offset.x, v.width);
        if (offset.y != 0) pos.y -= rubberDelta(offset.y, v.height);
    }
    setContentPosition(pos);
}

void ScrollRect::onEndDrag(const PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::onScroll(const PointerEventData& e) {
    if (!content) return;
    glm::vec2 pos = content->anchoredPosition;
    // Wheel away from the user shows what lies above: the content moves down.
    if (vertical)
        pos.y -= e.scroll * scrollSensitivity;
    else
        pos.x += e.scroll * scrollSensitivity;
    // Elastic movement is held at the ends here too, so the wheel does not overshoot.
    if (movementType != Movement::Unrestricted) pos += calculateOffset(pos - content->anchoredPosition);
    setContentPosition(pos);
}

void ScrollRect::lateUpdate() {
    if (!content) return;
    float dt = Time::unscaledDeltaTime();
    glm::vec2 offset = calculateOffset(glm::vec2(0.0f));
    if (!dragging_ && dt > 0 && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
        glm::vec2 pos = content->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            bool on = axis == 0 ? horizontal : vertical;
            if (!on) {
                velocity_[axis] = 0;
                continue;
            }
            if (movementType == Movement::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                pos[axis] = smoothDamp(pos[axis], pos[axis] + offset[axis], speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the loss independent of the frame rate: 0.135
                // leaves about 0.37 of the velocity after half a second.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
                pos[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movementType == Movement::Clamped) pos += calculateOffset(pos - content->anchoredPosition);
        setContentPosition(pos);
    }
    if (dragging_ && inertia && dt > 0) {
        glm::vec2 now = (content->anchoredPosition - prevPosition_) / dt;
        // At 60 frames per second about a sixth of the new speed is blended in, so one uneven
        // frame before release does not decide the glide.
        velocity_ = glm::mix(velocity_, now, std::min(1.0f, dt * 10.0f));
    }
    prevPosition_ = content->anchoredPosition;
    notifyIfMoved();
}

void ScrollRect::notifyIfMoved() {
    Rect c = content ? content->rect() : Rect{}, v = viewRect();
    // Comparing rectangles rather than the normalized position means that a resize of the content
    // or the view also notifies.
    if (c == lastContent_ && v == lastView_) return;
    lastContent_ = c;
    lastView_ = v;
    onValueChanged.invoke(normalizedPosition());
}

}  // namespace engine
