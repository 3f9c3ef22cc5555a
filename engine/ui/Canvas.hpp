#pragma once
// The root of a user interface. Its children (objects with a RectTransform) are laid out in a
// 1080 × 1920 portrait reference space that is scaled to fit the window and centred. The
// canvas's own rectangle is the whole screen in those units, so on a taller or wider screen it
// reaches past the reference area: what is anchored to an edge stays on that edge, what is
// centred stays in the reference area. Canvases draw after every camera, in
// ascending sortingOrder; within a canvas, children draw after their parent, in sibling order.
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

class SceneObject;

// One visited element: its layout rectangle, the matrix from layout space to canvas units, and
// the clip (canvas units) that masks above it impose.
struct UiNode {
    SceneObject* object = nullptr;
    Rect rect;
    glm::mat3 matrix{1.0f};
    std::optional<Rect> clip;
    // Opacity of the branch (the product of the CanvasGroups above and on the element).
    float alpha = 1.0f;
    // False under a CanvasGroup that lets presses through.
    bool raycastable = true;
    // The four corners of `r` (a rectangle in this node's layout space) in canvas units,
    // bottom-left first, counter-clockwise.
    void corners(const Rect& r, glm::vec2 out[4]) const;
    // The axis-aligned box around the element's rectangle, in canvas units.
    Rect bounds() const;
    glm::vec2 toCanvas(glm::vec2 layoutPoint) const;
    // Inverse: a canvas point in this node's layout space.
    glm::vec2 toLayout(glm::vec2 canvasPoint) const;
    float scale() const;  // uniform scale of the matrix (for text and borders)
};

// Canvas units to target pixels (draw-list space: origin top left, y down).
struct UiPainter {
    DrawList& list;
    float scale;
    glm::vec2 offset;  // pixel position of canvas (0, 0), bottom-left origin
    int targetHeight;

    glm::vec2 toPixel(glm::vec2 canvas) const {
        return {offset.x + canvas.x * scale,
                static_cast<float>(targetHeight) - (offset.y + canvas.y * scale)};
    }
    PixelRect toPixelRect(const Rect& canvasRect) const;
};

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;
    static Rect referenceRect() { return {0, 0, kReferenceWidth, kReferenceHeight}; }
    // The whole current screen in canvas units: the reference area and the bars beside it.
    static Rect screenRect();

    int sortingOrder = 0;
    // Colour of the bars beside the reference area; clear leaves the cameras' picture.
    Color letterboxColor = Color::clear();

    void onEnable() override;
    void onDisable() override;
    static std::vector<Canvas*> all();

    // Scale (pixels per canvas unit) and pixel offset of the canvas origin for a target size.
    static float scaleFor(int width, int height);
    static glm::vec2 offsetFor(int width, int height);
    // Between screen pixels (bottom-left origin) and canvas units, for the current screen.
    static glm::vec2 screenToCanvas(glm::vec2 screen);
    static glm::vec2 canvasToScreen(glm::vec2 canvas);

    // Visits every active element in drawing order. Return false from the visitor to skip the
    // element's children.
    void walk(const std::function<bool(const UiNode&)>& visit) const;
    void paint(DrawList& out, int width, int height) const;
    // Every canvas, in order.
    static void paintAll(DrawList& out, int width, int height);
};

}  // namespace engine
