#include "engine/ui/FocusRing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Selectable.hpp"

namespace engine {

namespace {

struct Spot {
    Selectable* widget = nullptr;
    glm::vec2 corners[4];  // canvas units
    glm::vec2 center{0.0f};
};

struct State {
    Ref<Component> focused;
    bool shown = false;
    Ref<Component> world;
};

State& st() {
    static State s;
    return s;
}

// Whether a press at the widget's middle would reach the widget (itself or one of its parts).
bool pressable(const Spot& s) {
    Graphic* hit = EventSystem::raycast(Canvas::canvasToScreen(s.center));
    if (!hit) return false;
    const SceneObject& w = s.widget->object();
    return &hit->object() == &w || hit->object().isChildOf(w);
}

std::vector<Spot> spots() {
    std::vector<Spot> out;
    for (Canvas* canvas : Canvas::all()) {
        canvas->walk([&](const UiNode& node) {
            for (const auto& c : node.object->allComponents()) {
                auto* sel = dynamic_cast<Selectable*>(c.get());
                if (!sel || !sel->interactable || !sel->isActiveAndEnabled()) continue;
                Spot s;
                s.widget = sel;
                node.corners(node.rect, s.corners);
                s.center = (s.corners[0] + s.corners[2]) * 0.5f;
                if (pressable(s)) out.push_back(s);
            }
            return true;
        });
    }
    // Reading order: rows from the top (canvas y grows upwards), then from the left. Widgets
    // whose middles are within a few units of height share a row.
    std::stable_sort(out.begin(), out.end(), [](const Spot& a, const Spot& b) {
        if (std::fabs(a.center.y - b.center.y) > 8.0f) return a.center.y > b.center.y;
        return a.center.x < b.center.x;
    });
    return out;
}

int indexOf(const std::vector<Spot>& all, const Component* c) {
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].widget == c) return static_cast<int>(i);
    return -1;
}

// The nearest widget whose middle lies in the direction, favouring those straight ahead.
int nearestToward(const std::vector<Spot>& all, int from, glm::vec2 dir) {
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < all.size(); ++i) {
        if (static_cast<int>(i) == from) continue;
        glm::vec2 d = all[i].center - all[static_cast<size_t>(from)].center;
        float ahead = glm::dot(d, dir);
        if (ahead <= 1.0f) continue;
        float aside = std::fabs(d.x * dir.y - d.y * dir.x);
        float score = ahead + 2.0f * aside;
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Presses the widget as a tap on it would: down, up and click.
void press(Selectable& widget, const Spot& spot) {
    PointerEventData e;
    e.position = e.pressPosition = spot.center;
    e.screenPosition = Canvas::canvasToScreen(spot.center);
    Ref<Component> alive(&widget);
    widget.onPointerDown(e);
    if (alive) widget.onPointerUp(e);
    if (alive) widget.onPointerClick(e);
}

bool worldTakesKeys() {
    Component* w = st().world.get();
    auto* target = dynamic_cast<KeyboardWorldTarget*>(w);
    return target && w->isActiveAndEnabled() && target->takesKeys();
}

}  // namespace

void FocusRing::setWorldTarget(Component* target) {
    st().world = Ref<Component>(target);
}

void FocusRing::reset() {
    st() = State{};
}

std::vector<Selectable*> FocusRing::reachable() {
    std::vector<Selectable*> out;
    for (const Spot& s : spots()) out.push_back(s.widget);
    return out;
}

Selectable* FocusRing::focused() {
    return st().shown ? dynamic_cast<Selectable*>(st().focused.get()) : nullptr;
}

void FocusRing::processFrame() {
    State& s = st();
    if (Input::rawPointerDown()) s.shown = false;
    // A text field being typed in keeps its editing keys; Tab still leaves it.
    const bool typing = EventSystem::selected() != nullptr;
    const bool world = worldTakesKeys();
    const bool tab = Input::keyDown(Key::Tab);
    const bool left = Input::keyDown(Key::Left), right = Input::keyDown(Key::Right);
    const bool up = Input::keyDown(Key::Up), down = Input::keyDown(Key::Down);
    const bool arrow = !typing && (left || right || up || down);
    const bool enter = !typing && Input::keyDown(Key::Enter);
    const bool space = !typing && Input::keyDown(Key::Space);
    const bool escape = Input::keyDown(Key::Escape);
    if (!tab && !arrow && !enter && !space && !escape) {
        if (s.shown && s.focused && !s.focused->isActiveAndEnabled()) s.focused.reset();
        return;
    }

    const std::vector<Spot> all = spots();
    int at = indexOf(all, s.focused.get());
    if (at < 0) s.focused.reset();

    if (escape) {
        // The topmost cancel button: spots run from the back canvases to the front ones, and a
        // popup's layer hides everything behind it, so the last one is the popup's own.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            auto* button = dynamic_cast<Button*>(it->widget);
            if (button && button->cancel) {
                Input::claimKey(Key::Escape);
                press(*button, *it);
                return;
            }
        }
    }
    if (all.empty()) return;

    if (tab) {
        Input::claimKey(Key::Tab);
        if (typing) EventSystem::setSelected(nullptr);
        const bool back = Input::keyHeld(Key::Shift);
        const int n = static_cast<int>(all.size());
        at = at < 0 ? (back ? n - 1 : 0) : (at + (back ? n - 1 : 1)) % n;
        s.focused = Ref<Component>(all[static_cast<size_t>(at)].widget);
        s.shown = true;
        return;
    }
    if (arrow) {
        if (world) {
            s.shown = false;  // the arrows drive the board; the ring steps aside
            return;
        }
        for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down}) Input::claimKey(k);
        if (!s.shown || at < 0) {
            at = 0;
        } else {
            const glm::vec2 dir = left    ? glm::vec2(-1, 0)
                                  : right ? glm::vec2(1, 0)
                                  : up    ? glm::vec2(0, 1)
                                          : glm::vec2(0, -1);
            if (int next = nearestToward(all, at, dir); next >= 0) at = next;
        }
        s.focused = Ref<Component>(all[static_cast<size_t>(at)].widget);
        s.shown = true;
        return;
    }
    if (enter || space) {
        // Enter presses what the ring shows even over the board; Space is the board's own.
        if (s.shown && at >= 0 && (enter || !world)) {
            Input::claimKey(Key::Enter);
            Input::claimKey(Key::Space);
            press(*all[static_cast<size_t>(at)].widget, all[static_cast<size_t>(at)]);
        } else if (!world) {
            // The first key on a screen shows where the ring is before it presses anything.
            Input::claimKey(Key::Enter);
            Input::claimKey(Key::Space);
            s.focused = Ref<Component>(all.front().widget);
            s.shown = true;
        }
    }
}

void FocusRing::paint(DrawList& out, int width, int height) {
    Selectable* widget = focused();
    if (!widget) return;
    for (const Spot& s : spots()) {
        if (s.widget != widget) continue;
        UiPainter painter{out, Canvas::scaleFor(width, height), Canvas::offsetFor(width, height), height};
        // Two bands around the widget, a dark one outside a bright one, so the ring reads on
        // light cards and on dark scenery alike.
        auto band = [&](float inset, float thickness, const Color& color) {
            glm::vec2 c = s.center;
            glm::vec2 ring[4];
            for (int i = 0; i < 4; ++i) {
                glm::vec2 d = s.corners[i] - c;
                glm::vec2 out = glm::vec2(d.x >= 0 ? 1 : -1, d.y >= 0 ? 1 : -1);
                ring[i] = s.corners[i] + out * inset;
            }
            for (int i = 0; i < 4; ++i) {
                glm::vec2 a = ring[i], b = ring[(i + 1) % 4];
                glm::vec2 along = glm::normalize(b - a), normal(-along.y, along.x);
                // Normal points into the widget for counter-clockwise corners; the band grows outwards.
                glm::vec2 q[4] = {painter.toPixel(a - along * thickness),
                                  painter.toPixel(b + along * thickness),
                                  painter.toPixel(b + along * thickness - normal * thickness),
                                  painter.toPixel(a - along * thickness - normal * thickness)};
                out.quad(q, nullptr, glm::vec4(0, 0, 1, 1), color);
            }
        };
        band(22.0f, 12.0f, Color(0.08f, 0.12f, 0.35f, 1.0f));
        band(12.0f, 10.0f, Color(1.0f, 0.82f, 0.18f, 1.0f));
        return;
    }
}

}  // namespace engine
