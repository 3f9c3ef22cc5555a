#pragma once
// The pieces the widget tests build their screens from: a canvas, and boxes on it that presses
// can hit.
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace ferlow::testing {

inline engine::SceneObject& canvas(const char* name = "Canvas", int order = 0) {
    engine::SceneObject& c = engine::SceneObject::create(name);
    c.addComponent<engine::Canvas>().sortingOrder = order;
    return c;
}

// A box at a canvas position (its centre), with an image so presses hit it.
inline engine::RectTransform& box(engine::SceneObject& parent, const char* name, glm::vec2 centre,
                                  glm::vec2 size) {
    engine::RectTransform& rt = engine::RectTransform::create(name, &parent);
    rt.place({0, 0}, centre, size);
    rt.pivot = {0.5f, 0.5f};
    rt.object().addComponent<engine::Image>();
    return rt;
}

}  // namespace ferlow::testing
