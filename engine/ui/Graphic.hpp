#pragma once
// Base of everything a canvas draws (Image, Text). `color` is the element's own colour;
// `stateTint` is multiplied on top by the widget that owns it (a button's pressed look), so game
// code and widgets never fight over the colour. Graphics with raycastTarget take pointer presses.
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/render/Color.hpp"

namespace engine {

struct UiNode;
struct UiPainter;

class Graphic : public Component {
public:
    Color color = Color::white();
    Color stateTint = Color::white();
    bool raycastTarget = true;

    Color finalColor() const { return color * stateTint; }
    virtual void paint(UiPainter& painter, const UiNode& node) const = 0;
    // Whether a canvas point inside the element's rectangle counts as a hit (all of it by default).
    virtual bool hitTest(const UiNode& node, glm::vec2 canvasPoint) const;
};

}  // namespace engine
