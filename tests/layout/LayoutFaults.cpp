#include "LayoutFaults.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSnapshot.hpp"

namespace ferlow::testing {

using engine::Rect;

namespace {
// Rounding in the layout and a shadow's few units of overhang are not faults.
constexpr float kSlack = 1.0f;

Rect intersection(const Rect& a, const Rect& b) {
    glm::vec2 mn = glm::max(a.min(), b.min()), mx = glm::min(a.max(), b.max());
    if (mx.x - mn.x <= kSlack || mx.y - mn.y <= kSlack) return {};
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}
}  // namespace

bool overlaps(const Rect& a, const Rect& b) {
    return intersection(a, b).width > 0;
}
// A snapshot rectangle (origin top left) in canvas units with y up, as the layout has them.
Rect upward(const Rect& r) {
    return {r.x, engine::Canvas::kReferenceHeight - r.y - r.height, r.width, r.height};
}
bool containsRect(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

namespace {

// What the walk finds: visible texts and pictures with their boxes (canvas units, y up), and
// the layer each belongs to: the canvas, or one popup under a popup container.
struct Seen {
    const engine::SceneObject* object = nullptr;
    const engine::SceneObject* layer = nullptr;
    int layerOrder = 0;
    Rect box;
    const engine::Text* text = nullptr;
    Rect ink;              // the laid-out text, for texts
    bool picture = false;  // an icon or picture (not a plain panel)
    bool fullScreen = false;
};

bool visible(const engine::Graphic& g) {
    return g.isActiveAndEnabled() && g.finalColor().a > 0.004f;
}

std::vector<Seen> walkScreen() {
    std::vector<Seen> out;
    const float scale = engine::Canvas::scaleFor(engine::Screen::width(), engine::Screen::height());
    const Rect screen = engine::Canvas::screenRect();
    int order = 0;
    for (engine::Canvas* canvas : engine::Canvas::all()) {
        canvas->walk([&](const engine::UiNode& node) {
            const engine::SceneObject& o = *node.object;
            // A popup container's children are layers of their own, above what came before.
            const engine::SceneObject* layer = &canvas->object();
            for (const engine::SceneObject* p = &o; p && p != &canvas->object(); p = p->parent())
                if (p->parent() == &canvas->object() && canvas->object().name() == "Popups") layer = p;
            if (layer != &canvas->object() && (out.empty() || out.back().layer != layer)) ++order;
            Seen s;
            s.object = &o;
            s.layer = layer;
            s.layerOrder = order;
            s.box = node.bounds();
            // What a mask cuts away is not on screen (the pages beside the one shown, the part
            // of a scrolled list out of view); what it lets through is seen as far as it shows.
            if (node.clip) {
                const Rect cut = intersection(s.box, *node.clip);
                if (cut.width <= 0) return true;
                s.box = cut;
            }
            if (auto* text = o.component<engine::Text>(); text && visible(*text) && !text->text.empty()) {
                s.text = text;
                const auto& laid = text->layoutFor(node.rect, scale);
                const float top = node.rect.y + node.rect.height;
                glm::vec2 mn(1e9f), mx(-1e9f);
                for (const auto& run : laid.runs) {
                    const float runTop = top - run.y;
                    const float runHeight = laid.height / std::max(1, laid.lineCount);
                    for (glm::vec2 c : {glm::vec2(node.rect.x + run.x, runTop),
                                        glm::vec2(node.rect.x + run.x + run.width, runTop - runHeight)}) {
                        mn = glm::min(mn, node.toCanvas(c));
                        mx = glm::max(mx, node.toCanvas(c));
                    }
                }
                s.ink = mx.x > mn.x ? Rect{mn.x, mn.y, mx.x - mn.x, mx.y - mn.y} : Rect{};
                if (node.clip) s.ink = intersection(s.ink, *node.clip);
                out.push_back(s);
            } else if (auto* image = o.component<engine::Image>(); image && visible(*image)) {
                s.picture = image->preserveAspect;
                s.fullScreen = containsRect(s.box, screen);
                out.push_back(s);
            }
            return true;
        });
        ++order;
    }
    return out;
}

std::string describe(const engine::SceneObject& o) {
    return engine::UiSnapshot::pathOf(o);
}

bool related(const engine::SceneObject& a, const engine::SceneObject& b) {
    return &a == &b || a.isChildOf(b) || b.isChildOf(a);
}

}  // namespace

// Every fault on the current screen, one line each.
std::vector<std::string> layoutFaults() {
    std::vector<std::string> faults;
    const float scale = engine::Canvas::scaleFor(engine::Screen::width(), engine::Screen::height());
    const Rect screen = engine::Canvas::screenRect();
    const std::vector<Seen> seen = walkScreen();
    const engine::UiSnapshot snap = engine::UiSnapshot::take();

    // Buttons a player can press now, and those a layer above covers.
    std::vector<const engine::UiElement*> pressable, covered;
    for (const auto& e : snap.elements())
        if (e.takesPresses() && e.interactable) (e.tappable ? pressable : covered).push_back(&e);

    auto layerOf = [&](const engine::SceneObject* o) {
        for (const Seen& s : seen)
            if (s.object == o) return s.layerOrder;
        return -1;
    };
    for (const Seen& s : seen) {
        if (!containsRect(screen, s.box)) faults.push_back(describe(*s.object) + " leaves the screen");
        if (!s.text) continue;
        engine::RectTransform* rt = s.object->component<engine::RectTransform>();
        const Rect box = rt ? rt->rect() : screen;
        if (!s.text->layoutFor(box, scale).fits(box.width, box.height))
            faults.push_back(describe(*s.object) + ": \"" + s.text->text + "\" overflows its box");
        for (const Seen& p : seen)
            if (p.picture && p.layer == s.layer && !related(*p.object, *s.object) && overlaps(s.ink, p.box))
                faults.push_back(describe(*s.object) + " runs into " + describe(*p.object));
        // A button of a layer above draws over the text: that layer's own card hides it.
        for (const auto* b : pressable)
            if (!related(*b->object, *s.object) && layerOf(b->object) <= s.layerOrder &&
                overlaps(s.ink, upward(b->rect)))
                faults.push_back(describe(*s.object) + " runs into " + b->path);
    }
    // A picture (a star, an icon) that reaches into a button of its own layer hides part of it.
    for (const Seen& p : seen)
        if (p.picture)
            for (const auto* b : pressable)
                if (!related(*b->object, *p.object) && layerOf(b->object) == p.layerOrder &&
                    overlaps(p.box, upward(b->rect)))
                    faults.push_back(describe(*p.object) + " reaches into " + b->path);
    // Pictures side by side (icons, stars, switches) never overlap; a picture's own layers do.
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const Seen &a = seen[i], &b = seen[j];
            if (a.picture && b.picture && a.layer == b.layer && a.object->parent() != b.object->parent() &&
                !related(*a.object, *b.object) && overlaps(a.box, b.box))
                faults.push_back(describe(*a.object) + " overlaps " + describe(*b.object));
        }
    for (size_t i = 0; i < pressable.size(); ++i)
        for (size_t j = i + 1; j < pressable.size(); ++j)
            if (!related(*pressable[i]->object, *pressable[j]->object) &&
                overlaps(pressable[i]->rect, pressable[j]->rect))
                faults.push_back(pressable[i]->path + " overlaps " + pressable[j]->path);
    // A card that covers part of a button beneath it cuts across that screen.
    for (const auto* b : covered) {
        const Rect r = upward(b->rect);
        for (const Seen& s : seen)
            if (!s.text && !s.fullScreen && !s.picture && s.object->parent() == s.layer &&
                s.layerOrder > layerOf(b->object) && overlaps(s.box, r) && !containsRect(s.box, r))
                faults.push_back(describe(*s.object) + " cuts across " + b->path);
    }
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    return faults;
}

engine::Rect canvasRect(const engine::SceneObject& o) {
    return o.component<engine::RectTransform>()->canvasRect();
}

}  // namespace ferlow::testing
