/*
 * Walks the canvases once and records what is visible as a flat list, in which parents and query
 * results are indices. An element enters the list only after passing the kind, box and opacity
 * tests, and a second pass then gives buttons and toggles their label. Boxes come in with y up and
 * are stored with y down; toScreen turns points back for the hit test. Elements keep plain
 * pointers to their objects, so withName needs those objects to be still alive.
 */
#include "engine/ui/UiSnapshot.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"

namespace engine {
namespace {

// Below this opacity a person sees nothing.
constexpr float kInvisibleAlpha = 0.004f;

std::string trim(const std::string& s) {
    const char* space = " \t\r\n";
    size_t a = s.find_first_not_of(space);
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(space);
    return s.substr(a, b - a + 1);
}

// The order decides the kind: a Toggle is also a Selectable and a Text is also a Graphic, so the
// narrower type must be asked for first.
std::string kindOf(const SceneObject& o) {
    if (o.component<InputField>()) return "inputField";
    if (o.component<Toggle>()) return "toggle";
    if (o.component<Selectable>()) return "button";
    if (o.component<ScrollRect>()) return "scrollView";
    if (o.component<Text>()) return "text";
    if (o.component<Graphic>()) return "image";
    return "";
}

// The node's bounding box in canvas units (origin bottom left), cut to its clip and the screen.
std::optional<Rect> visibleBox(const UiNode& node) {
    const Rect box = node.bounds();
    const Rect screen = Canvas::screenRect();
    glm::vec2 mn = glm::max(box.min(), screen.min()), mx = glm::min(box.max(), screen.max());
    if (node.clip) {
        mn = glm::max(mn, node.clip->min());
        mx = glm::min(mx, node.clip->max());
    }
    // Boxes that do not overlap give a negative width or height, which this test drops along with
    // slivers under half a unit.
    if (mx.x - mn.x < 0.5f || mx.y - mn.y < 0.5f) return std::nullopt;
    return Rect{mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

bool isRaycastTarget(const SceneObject& o) {
    for (const Graphic* g : o.components<Graphic>())
        if (g->raycastTarget && g->isActiveAndEnabled()) return true;
    return false;
}

}  // namespace

std::string UiSnapshot::shownText(const std::string& raw, bool rich) {
    if (!rich) return trim(raw);
    std::string plain;
    // Only the text of the spans is used, so the size, style and colour passed here do not affect
    // the result.
    for (const auto& span : RichText::parse(raw, 40.0f, 0, Color::white())) plain += span.text;
    return trim(plain);
}

std::string UiSnapshot::pathOf(const SceneObject& object) {
    std::string path = object.name();
    for (const SceneObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

glm::vec2 UiSnapshot::toScreen(glm::vec2 p) {
    // Flips y before converting: 100 below the top of a canvas 1920 high is 1820 above its bottom.
    return Canvas::canvasToScreen({p.x, Canvas::kReferenceHeight - p.y});
}

std::string UiSnapshot::hitAt(glm::vec2 canvasPoint) {
    Graphic* hit = EventSystem::raycast(toScreen(canvasPoint));
    // The path is that of the graphic hit, which may be a child of the button around it.
    return hit ? pathOf(hit->object()) : "";
}

UiSnapshot UiSnapshot::take() {
    UiSnapshot snap;
    auto& scenes = SceneManager::instance();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        if (scenes.sceneAt(i).isActivated()) snap.scenes_.push_back(scenes.sceneAt(i).name());

    std::map<const SceneObject*, int> indexOf;
    for (Canvas* canvas : Canvas::all()) {
        canvas->walk([&](const UiNode& node) {
            const SceneObject& o = *node.object;
            const std::string kind = kindOf(o);
            if (kind.empty()) return true;
            auto box = visibleBox(node);
            if (!box) return true;
            bool seen = true;
            // One visible graphic is enough. An object without graphics, such as a bare scroll
            // view, stays seen.
            if (auto graphics = o.components<Graphic>(); !graphics.empty())
                seen = std::any_of(graphics.begin(), graphics.end(), [&](const Graphic* g) {
                    return g->isActiveAndEnabled() && g->finalColor().a * node.alpha > kInvisibleAlpha;
                });
            UiElement e;
            e.object = node.object;
            e.kind = kind;
            if (auto* field = o.component<InputField>()) {
                e.text = trim(field->text());
            } else if (auto* text = o.component<Text>()) {
                e.text = shownText(text->text, dynamic_cast<RichText*>(text) != nullptr);
                // A label with nothing to show is left out, while an empty input field stays in
                // the list.
                if (e.text.empty()) seen = false;
            }
            if (auto* s = o.component<Selectable>())
                e.interactable = s->interactable && s->isActiveAndEnabled();
            if (!seen) return true;
            e.path = pathOf(o);
            // The stored y is the distance from the canvas top to the box's top edge: y 1700 with
            // height 100 becomes 1920 - 1800 = 120.
            e.rect = {box->x, Canvas::kReferenceHeight - (box->y + box->height), box->width, box->height};
            // Finds the nearest recorded ancestor, passing over those that were left out. This
            // relies on the walk reaching parents before their children.
            for (const SceneObject* p = o.parent(); p && e.parent < 0; p = p->parent())
                if (auto it = indexOf.find(p); it != indexOf.end()) e.parent = it->second;

            // The centre is that of the part left after clipping, so a half-scrolled row is tested
            // where it still shows.
            Graphic* hit = EventSystem::raycast(toScreen(e.center()));
            if (hit) {
                const SceneObject& h = hit->object();
                // A hit counts on the element itself, on something inside it (a button's label),
                // or on an ancestor when the element takes no hits of its own (a label inside its
                // button).
                e.tappable = &h == &o || h.isChildOf(o) || (!isRaycastTarget(o) && o.isChildOf(h));
            } else {
                e.tappable = !isRaycastTarget(o);
            }
            // Must come before the push, while the list's size is still this element's index.
            indexOf[node.object] = static_cast<int>(snap.elements_.size());
            snap.elements_.push_back(std::move(e));
            return true;
        });
    }
    // A button or toggle shows the text of its first label.
    for (size_t i = 0; i < snap.elements_.size(); ++i) {
        UiElement& e = snap.elements_[i];
        if (!e.text.empty() || (e.kind != "button" && e.kind != "toggle")) continue;
        for (size_t j = i + 1; j < snap.elements_.size(); ++j) {
            const UiElement& d = snap.elements_[j];
            // Descendants directly follow their ancestor in the list, so the first element outside
            // the button ends the search. If no text came before it, the label stays empty.
            if (!d.object->isChildOf(*e.object)) break;
            if (d.kind == "text") {
                e.text = d.text;
                break;
            }
        }
    }
    return snap;
}

int UiSnapshot::owner(int index) const {
    // Climbs by parent index until something takes presses; -1 ends the climb. The index passed in
    // must be below the element count.
    for (int i = index; i >= 0; i = elements_[static_cast<size_t>(i)].parent)
        if (elements_[static_cast<size_t>(i)].takesPresses()) return i;
    return index;
}

std::vector<int> UiSnapshot::withText(const std::string& text, bool contains) const {
    std::vector<int> out;
    const std::string wanted = trim(text);
    for (size_t i = 0; i < elements_.size(); ++i) {
        const std::string& shown = elements_[i].text;
        // The match is case-sensitive. With contains, a text that is blank after trimming matches
        // every element.
        if (contains ? shown.find(wanted) != std::string::npos : shown == wanted)
            out.push_back(static_cast<int>(i));
    }
    return out;
}

std::vector<int> UiSnapshot::withName(const std::string& name) const {
    std::vector<int> out;
    const bool isPath = name.find('/') != std::string::npos;
    for (size_t i = 0; i < elements_.size(); ++i) {
        const UiElement& e = elements_[i];
        // The tail must begin at a whole name: "Menu/Play" matches "Root/Menu/Play" but not
        // "Root/SideMenu/Play". The size check comes first because the subtractions after it are
        // unsigned.
        const bool match = isPath ? (e.path == name ||
                                     (e.path.size() > name.size() &&
                                      e.path.compare(e.path.size() - name.size(), name.size(), name) == 0 &&
                                      e.path[e.path.size() - name.size() - 1] == '/'))
                                  : e.object->name() == name;
        if (match) out.push_back(static_cast<int>(i));
    }
    return out;
}

nlohmann::ordered_json UiSnapshot::rectJson(const Rect& r) {
    // Each value is rounded by itself, so edges can be one unit off: x 10.4 and width 10.4 give 10
    // and 10, though the right edge at 20.8 rounds to 21.
    auto round = [](float v) { return static_cast<int>(std::lround(v)); };
    return nlohmann::ordered_json::array({round(r.x), round(r.y), round(r.width), round(r.height)});
}

nlohmann::ordered_json UiSnapshot::toJson() const {
    nlohmann::ordered_json out;
    out["scenes"] = scenes_;
    auto list = nlohmann::ordered_json::array();
    for (const UiElement& e : elements_) {
        nlohmann::ordered_json item;
        item["path"] = e.path;
        item["kind"] = e.kind;
        item["text"] = e.text;
        item["rect"] = rectJson(e.rect);
        item["tappable"] = e.tappable;
        // Written only when false, so a reader must take a missing key as true.
        if (!e.interactable) item["interactable"] = false;
        list.push_back(std::move(item));
    }
    out["elements"] = std::move(list);
    return out;
}

}  // namespace engine
