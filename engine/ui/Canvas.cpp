/*
 * Lays out the tree of scene objects under each canvas and paints it. Enabled canvases stand in
 * one shared registry, and all() and paintAll() sort copies of it. walk() makes a root node from
 * the screen rectangle, then walkNode() derives each child's rectangle, matrix, clip and opacity
 * from its parent's node before going deeper. paint() is one visitor of that walk and turns canvas
 * units into pixels through UiPainter.
 */
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/FocusRing.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectMask.hpp"

namespace engine {

namespace {
std::vector<Canvas*>& registry() {
    static std::vector<Canvas*> r;
    return r;
}

Rect intersect(const Rect& a, const Rect& b) {
    glm::vec2 mn = glm::max(a.min(), b.min()), mx = glm::min(a.max(), b.max());
    // Boxes that do not overlap get size zero, not a negative one: x ranges 0 to 10 and 20 to 30
    // give 10 - 20, raised to 0.
    glm::vec2 size = glm::max(mx - mn, glm::vec2(0.0f));
    return {mn.x, mn.y, size.x, size.y};
}

void walkNode(SceneObject& obj, const UiNode& parent, const std::function<bool(const UiNode&)>& visit) {
    if (!obj.activeSelf()) return;
    UiNode node;
    node.object = &obj;
    node.clip = parent.clip;
    node.alpha = parent.alpha;
    node.raycastable = parent.raycastable;
    if (auto* group = obj.component<CanvasGroup>(); group && group->enabled()) {
        node.alpha *= group->alpha;
        // Once false, this stays false for the whole branch; a group further down cannot turn it
        // on again.
        node.raycastable = node.raycastable && group->blocksRaycasts;
    }
    if (auto* rt = obj.component<RectTransform>()) {
        node.rect = rt->layout(parent.rect);
        // The parent's matrix stands on the left, so a point goes through the element's own
        // transform first and then through those above it.
        node.matrix = parent.matrix * rt->localMatrix(node.rect);
    } else {
        node.rect = parent.rect;
        node.matrix = parent.matrix;
    }
    if (!visit(node)) return;
    // Set after the visit, so a mask clips its children but not its own element. A rotated mask
    // clips to the upright box around it, and nested masks narrow each other.
    if (obj.component<RectMask>()) {
        Rect box = node.bounds();
        node.clip = node.clip ? intersect(*node.clip, box) : box;
    }
    for (const auto& child : obj.children()) walkNode(*child, node, visit);
}
}  // namespace

void UiNode::corners(const Rect& r, glm::vec2 out[4]) const {
    out[0] = toCanvas({r.x, r.y});
    out[1] = toCanvas({r.x + r.width, r.y});
    out[2] = toCanvas({r.x + r.width, r.y + r.height});
    out[3] = toCanvas({r.x, r.y + r.height});
}
Rect UiNode::bounds() const {
    glm::vec2 c[4];
    corners(rect, c);
    glm::vec2 mn = c[0], mx = c[0];
    // Under rotation any corner can be the outermost, so all four are compared.
    for (auto& p : c) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}
glm::vec2 UiNode::toCanvas(glm::vec2 p) const {
    return glm::vec2(matrix * glm::vec3(p, 1.0f));
}
glm::vec2 UiNode::toLayout(glm::vec2 p) const {
    return glm::vec2(glm::inverse(matrix) * glm::vec3(p, 1.0f));
}
float UiNode::scale() const {
    // The determinant is the factor by which area grows, and its root the matching length: scales
    // of 2 and 8 give 4. fabs keeps a mirrored element's scale positive.
    return std::sqrt(std::fabs(glm::determinant(glm::mat2(matrix))));
}

PixelRect UiPainter::toPixelRect(const Rect& r) const {
    // toPixel flips y, so the lower corner gets the larger pixel y; min and max put them back in
    // order. Edges round outward: 10.2 to 19.6 becomes 10 to 20.
    glm::vec2 a = toPixel(r.min()), b = toPixel(r.max());
    int x0 = static_cast<int>(std::floor(std::min(a.x, b.x))),
        y0 = static_cast<int>(std::floor(std::min(a.y, b.y)));
    int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x))),
        y1 = static_cast<int>(std::ceil(std::max(a.y, b.y)));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void Canvas::onEnable() {
    registry().push_back(this);
}
void Canvas::onDisable() {
    std::erase(registry(), this);
}

namespace {
// By sorting order, canvases of one order as they were enabled. An insertion sort: stable
// without the buffer std::stable_sort allocates, and quick for the few canvases there are.
void sortByOrder(std::vector<Canvas*>& canvases) {
    for (size_t i = 1; i < canvases.size(); ++i)
        for (size_t j = i; j > 0 && canvases[j - 1]->sortingOrder > canvases[j]->sortingOrder; --j)
            std::swap(canvases[j - 1], canvases[j]);
}
}  // namespace

std::vector<Canvas*> Canvas::all() {
    // A copy: sorting the registry itself would lose the order of enabling, which decides between
    // canvases of equal sortingOrder.
    auto out = registry();
    sortByOrder(out);
    return out;
}

float Canvas::scaleFor(int width, int height) {
    // The smaller ratio lets the whole reference area fit: 1080 by 2400 pixels gives min(1, 1.25)
    // = 1.
    return std::min(width / kReferenceWidth, height / kReferenceHeight);
}
glm::vec2 Canvas::offsetFor(int width, int height) {
    float s = scaleFor(width, height);
    return {(width - kReferenceWidth * s) * 0.5f, (height - kReferenceHeight * s) * 0.5f};
}
Rect Canvas::screenRect() {
    int w = Screen::width(), h = Screen::height();
    float s = scaleFor(w, h);
    glm::vec2 offset = offsetFor(w, h);
    // On 1080 by 2400 pixels the offset is (0, 240) and the scale 1, giving {0, -240, 1080, 2400}.
    return {-offset.x / s, -offset.y / s, w / s, h / s};
}
glm::vec2 Canvas::screenToCanvas(glm::vec2 screen) {
    int w = Screen::width(), h = Screen::height();
    return (screen - offsetFor(w, h)) / scaleFor(w, h);
}
glm::vec2 Canvas::canvasToScreen(glm::vec2 canvas) {
    int w = Screen::width(), h = Screen::height();
    return offsetFor(w, h) + canvas * scaleFor(w, h);
}

void Canvas::walk(const std::function<bool(const UiNode&)>& visit) const {
    UiNode root;
    root.object = &object();
    root.rect = screenRect();
    // walkNode() runs only for the children, so the canvas's own group has to be applied here.
    if (auto* group = object().component<CanvasGroup>(); group && group->enabled()) {
        root.alpha = group->alpha;
        root.raycastable = group->blocksRaycasts;
    }
    if (!visit(root)) return;
    for (const auto& child : object().children()) walkNode(*child, root, visit);
}

void Canvas::paint(DrawList& out, int width, int height) const {
    UiPainter painter{out, scaleFor(width, height), offsetFor(width, height), height};
    if (letterboxColor.a > 0) {
        PixelRect inner = painter.toPixelRect(referenceRect());
        // Pixel y runs down, so this is the top bar, followed by bottom, left and right. At 1080
        // by 2400 the first two are 240 high and the side bars have no width.
        out.fill({0, 0, width, inner.y}, letterboxColor);
        out.fill({0, inner.y + inner.h, width, height - inner.y - inner.h}, letterboxColor);
        out.fill({0, 0, inner.x, height}, letterboxColor);
        out.fill({inner.x + inner.w, 0, width - inner.x - inner.w, height}, letterboxColor);
    }
    walk([&](const UiNode& node) {
        // Set for every node, with or without a clip, so that a masked branch's clip does not
        // carry over to the next sibling.
        out.setClip(node.clip ? std::optional<PixelRect>(painter.toPixelRect(*node.clip)) : std::nullopt);
        for (const auto& c : node.object->allComponents()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && g->isActiveAndEnabled()) g->paint(painter, node);
        }
        // Children are walked even when the object has no enabled graphic.
        return true;
    });
    out.setClip(std::nullopt);
}

void Canvas::paintAll(DrawList& out, int width, int height) {
    // Kept between frames: painting allocates no list of its own.
    static std::vector<Canvas*> order;
    order.assign(registry().begin(), registry().end());
    sortByOrder(order);
    for (Canvas* c : order) c->paint(out, width, height);
    // Painted last, so that it lies over every canvas.
    FocusRing::paint(out, width, height);
}

}  // namespace engine
