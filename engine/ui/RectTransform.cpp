/*
 * Resolves anchors, pivot and offsets into rectangles, and Transforms into matrices. Nothing is
 * cached: rect() and canvasMatrix() climb through the parents on every call, so a changed field
 * counts at the next query. Layout rectangles ignore the Transforms, which enter through the
 * matrices alone.
 */
#include "engine/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtx/matrix_transform_2d.hpp>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

RectTransform& RectTransform::create(std::string name, SceneObject* parent) {
    SceneObject& o = SceneObject::create(std::move(name), parent);
    return o.addComponent<RectTransform>();
}

RectTransform& RectTransform::place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
}

// Each offset setter keeps the opposite corner, so the two calls together fix both. Margins (10,
// 20, 30, 40) give sizeDelta (-40, -60) and anchoredPosition (-10, -10).
RectTransform& RectTransform::stretch(glm::vec4 m) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    setOffsetMin({m.x, m.y});
    setOffsetMax({-m.z, -m.w});
    return *this;
}

// The result fits the parent's present size: a width of 400 stretched across a 1080 parent stores
// -680, and the element grows again if the parent does.
void RectTransform::setSize(glm::vec2 size) {
    // Keeps the anchor box; sizeDelta absorbs the difference.
    Rect p = parentRect();
    glm::vec2 box = (anchorMax - anchorMin) * p.size();
    sizeDelta = size - box;
}

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition - sizeDelta * pivot;
}
glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot);
}

void RectTransform::setOffsetMin(glm::vec2 v) {
    // The opposite corner is read before sizeDelta changes, as it is derived from the fields
    // written next.
    glm::vec2 mx = offsetMax();
    sizeDelta = mx - v;
    anchoredPosition = v + sizeDelta * pivot;
}
void RectTransform::setOffsetMax(glm::vec2 v) {
    glm::vec2 mn = offsetMin();
    sizeDelta = v - mn;
    anchoredPosition = mn + sizeDelta * pivot;
}

// In a 1080 × 1920 parent at the origin, anchors and pivot (0.5, 1), position (0, -20) and size
// (200, 100) put the pivot at (540, 1900) and the lower left corner at (440, 1800).
Rect RectTransform::layout(const Rect& p) const {
    glm::vec2 aMin = p.min() + anchorMin * p.size();
    glm::vec2 aMax = p.min() + anchorMax * p.size();
    glm::vec2 size = (aMax - aMin) + sizeDelta;
    glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    glm::vec2 mn = pivotPos - size * pivot;
    return {mn.x, mn.y, size.x, size.y};
}

glm::mat3 RectTransform::localMatrix(const Rect& self) const {
    const Transform& t = transform();
    glm::vec2 pivotPoint = self.min() + self.size() * pivot;
    glm::vec3 lp = t.localPosition();
    glm::vec3 s = t.localScale();
    float angle = glm::radians(t.localEulerAngles().z);
    glm::mat3 m(1.0f);
    // The steps act on a point in reverse order: pivot to the origin, scale, rotate, then back to
    // the pivot plus the local move.
    m = glm::translate(m, pivotPoint + glm::vec2(lp.x, lp.y));
    if (std::fabs(angle) > 1e-6f) m = glm::rotate(m, angle);
    m = glm::scale(m, glm::vec2(s.x, s.y));
    m = glm::translate(m, -pivotPoint);
    return m;
}

namespace {
// Nearest RectTransform strictly above this object, stopping at a canvas.
const RectTransform* parentRt(const RectTransform& rt, const Canvas** canvasOut) {
    for (SceneObject* o = rt.object().parent(); o; o = o->parent()) {
        // The canvas is tested first, so a RectTransform on the canvas object itself does not
        // count as a parent. Objects with neither component are passed over.
        if (auto* c = o->component<Canvas>()) {
            *canvasOut = c;
            return nullptr;
        }
        if (auto* r = o->component<RectTransform>()) return r;
    }
    return nullptr;
}
}  // namespace

Rect RectTransform::parentRect() const {
    const Canvas* canvas = nullptr;
    const RectTransform* p = parentRt(*this, &canvas);
    if (p) return p->rect();
    return Canvas::screenRect();
}

Rect RectTransform::rect() const {
    return layout(parentRect());
}

glm::mat3 RectTransform::canvasMatrix() const {
    const Canvas* canvas = nullptr;
    const RectTransform* p = parentRt(*this, &canvas);
    glm::mat3 parentM = p ? p->canvasMatrix() : glm::mat3(1.0f);
    return parentM * localMatrix(rect());
}

Rect RectTransform::canvasRect() const {
    const Rect r = rect();
    const glm::mat3 m = canvasMatrix();
    const glm::vec3 a = m * glm::vec3(r.min(), 1.0f), b = m * glm::vec3(r.max(), 1.0f);
    // A negative scale swaps the corners, so min and abs keep the size positive.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace engine
