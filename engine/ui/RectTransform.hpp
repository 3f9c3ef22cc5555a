#pragma once
// Where a UI element sits inside its parent's rectangle, in canvas units (the canvas is
// 1080 × 1920 units, origin bottom left, y up).
//
//   anchorMin/anchorMax  corners of the anchor box, as fractions of the parent's rectangle
//   pivot                the point of the element that anchoredPosition places (0..1 of its size)
//   anchoredPosition     pivot offset from the anchor box's pivot point
//   sizeDelta            the element's size minus the anchor box's size
//
// With both anchors equal the element has a fixed size (sizeDelta); with anchors 0 and 1 it
// stretches with its parent. The object's Transform still counts on top of the layout: its
// local x, y move the element (shake tweens), its scale and its rotation about z act around
// the pivot and carry over to the children.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.hpp"

namespace engine {

class SceneObject;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    glm::vec2 size() const { return {width, height}; }
    bool contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // Creates a UI object with a RectTransform under parent.
    static RectTransform& create(std::string name, SceneObject* parent);

    // Fixed size, anchored at one point of the parent (e.g. {0.5, 1} = top centre), pivot too.
    RectTransform& place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    // Fills the parent, inset by the margins (left, bottom, right, top).
    RectTransform& stretch(glm::vec4 margins = glm::vec4(0.0f));
    void setSize(glm::vec2 size);
    // Offsets of the element's corners from the anchor box's corners.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void setOffsetMin(glm::vec2 v);
    void setOffsetMax(glm::vec2 v);

    // The element's rectangle in its parent's layout space (before transforms), given the
    // parent's rectangle.
    Rect layout(const Rect& parent) const;
    // The element's layout rectangle in canvas units, and the matrix from layout space to canvas
    // units (the Transform's moves, scales and turns of the element and its ancestors).
    Rect rect() const;
    glm::mat3 canvasMatrix() const;
    // The box the element covers in canvas units (y up), with those moves and scales.
    Rect canvasRect() const;
    // The parent's layout rectangle (the canvas for a top element).
    Rect parentRect() const;
    // Local matrix of this element around its pivot point `pivotPoint` (layout space).
    glm::mat3 localMatrix(const Rect& self) const;
};

}  // namespace engine
