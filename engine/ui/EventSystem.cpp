/*
 * Turns the pointer's state in each frame into calls on UI widgets. processFrame() first drops a
 * stale selection or press, then handles a new press, movement, release and the wheel, in that
 * order, so a press and release within one frame are both seen. raycast() finds the topmost
 * graphic under the pointer, and findUp() climbs from it to the nearest component that wants the
 * event. What must last between frames, such as the held press and the selection, is kept in one
 * static State.
 */
#include "engine/ui/EventSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/FocusRing.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/PointerHandler.hpp"

namespace engine {

namespace {

// press and drag may be different components, such as a button and a list around it. Both may be
// empty while taken is true, when the graphic hit has no handler above it.
struct State {
    bool taken = false;  // a press that the UI took is held
    bool dragging = false;
    Ref<Component> press;  // PointerHandler that took the press
    Ref<Component> drag;   // PointerHandler that would take a drag
    glm::vec2 pressScreen{0.0f}, lastCanvas{0.0f}, pressCanvas{0.0f};
    Ref<Component> selected;
};

State& st() {
    static State s;
    return s;
}

PointerHandler* handlerOf(Component* c) {
    return c ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

template <class Pred>
Component* findUp(SceneObject* obj, Pred pred) {
    // The nearest object wins, and on one object the first matching component; disabled components
    // are passed over.
    for (SceneObject* o = obj; o; o = o->parent())
        for (const auto& c : o->allComponents()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && c->isActiveAndEnabled() && pred(*h)) return c.get();
        }
    return nullptr;
}

PointerEventData eventAt(glm::vec2 screen) {
    PointerEventData e;
    e.screenPosition = screen;
    e.position = Canvas::screenToCanvas(screen);
    // Measured from lastCanvas, which this function leaves alone; processFrame() decides when it
    // moves on.
    e.delta = e.position - st().lastCanvas;
    e.pressPosition = st().pressCanvas;
    return e;
}

}  // namespace

Graphic* EventSystem::raycast(glm::vec2 screenPoint) {
    glm::vec2 p = Canvas::screenToCanvas(screenPoint);
    auto canvases = Canvas::all();
    // Canvases come in drawing order, so going backwards tries the frontmost first. Within a
    // canvas a later hit replaces an earlier one, because it is drawn on top.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Graphic* top = nullptr;
        (*it)->walk([&](const UiNode& node) {
            // Skipping the children loses no hit, since they inherit the false value.
            if (!node.raycastable) return false;
            for (const auto& c : node.object->allComponents()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (g && g->raycastTarget && g->isActiveAndEnabled() && g->hitTest(node, p)) top = g;
            }
            return true;
        });
        if (top) return top;
    }
    return nullptr;
}

Component* EventSystem::selected() {
    return st().selected.get();
}

void EventSystem::setSelected(Component* component) {
    State& s = st();
    Component* old = s.selected.get();
    if (old == component) return;
    // Stored before the callbacks run, so selected() already returns the new component inside
    // onDeselect().
    s.selected = Ref<Component>(component);
    if (auto* h = handlerOf(old)) h->onDeselect();
    if (auto* h = handlerOf(component)) h->onSelect();
}

bool EventSystem::wantsTextInput() {
    Component* c = selected();
    return c && c->isActiveAndEnabled();
}

float EventSystem::dragThreshold() {
    // In screen pixels: a height of 1920 gives 15.36, and below a height of 1000 the minimum of 8
    // applies.
    return std::max(8.0f, Screen::height() * 0.008f);
}

void EventSystem::reset() {
    st() = State{};
    FocusRing::reset();
}

void EventSystem::processFrame() {
    State& s = st();
    if (s.selected && !s.selected->isActiveAndEnabled()) setSelected(nullptr);
    const glm::vec2 pos = Input::pointerPosition();
    // A press whose release never came (input reset, a new world in tests) is forgotten.
    if (s.taken && !Input::rawPointerHeld() && !Input::rawPointerUp() && !Input::rawPointerDown()) {
        s.taken = s.dragging = false;
        s.press.reset();
        s.drag.reset();
    }

    if (Input::rawPointerDown()) {
        Graphic* hit = raycast(pos);
        Component* sel = selected();
        // The selection survives a press on its own object or on one below it; a press elsewhere,
        // or on no graphic, clears it.
        if (sel && (!hit || !hit->object().isChildOf(sel->object())) &&
            (!hit || &hit->object() != &sel->object()))
            setSelected(nullptr);
        if (hit) {
            Input::claimPointer();  // world input never sees this press
            // Taken even when no handler is found, so a plain panel also keeps the press from the
            // world.
            s.taken = true;
            s.dragging = false;
            s.pressScreen = pos;
            s.pressCanvas = s.lastCanvas = Canvas::screenToCanvas(pos);
            s.press =
                Ref<Component>(findUp(&hit->object(), [](PointerHandler& h) { return h.wantsPress(); }));
            s.drag = Ref<Component>(findUp(&hit->object(), [](PointerHandler& h) { return h.wantsDrag(); }));
            if (auto* h = handlerOf(s.press.get())) h->onPointerDown(eventAt(pos));
        }
    }

    // The frame of the release is left to the block below, so a drag never begins in it.
    if (s.taken && !Input::rawPointerUp()) {
        PointerEventData e = eventAt(pos);
        if (!s.dragging && s.drag && glm::distance(pos, s.pressScreen) > dragThreshold()) {
            s.dragging = true;
            // The pressed widget is told and forgotten before the drag begins, so the release
            // cannot click it.
            if (auto* h = handlerOf(s.press.get())) h->onPressCanceled();
            s.press.reset();
            if (auto* h = handlerOf(s.drag.get())) h->onBeginDrag(e);
        } else if (s.dragging && e.delta != glm::vec2(0.0f)) {
            if (auto* h = handlerOf(s.drag.get())) h->onDrag(e);
        }
        // Until a drag begins, lastCanvas stays at the press point, so onBeginDrag() gets the
        // whole way moved. At 1080 by 1920, steps of 5, 5 and 6 pixels pass the threshold on the
        // third, with a delta of 16.
        if (s.dragging || e.delta == glm::vec2(0.0f)) s.lastCanvas = e.position;
    }

    if (s.taken && Input::rawPointerUp()) {
        PointerEventData e = eventAt(pos);
        if (s.dragging) {
            // The last movement is delivered before the drag ends, so none of it is lost.
            if (e.delta != glm::vec2(0.0f))
                if (auto* h = handlerOf(s.drag.get())) h->onDrag(e);
            if (auto* h = handlerOf(s.drag.get())) h->onEndDrag(e);
        } else if (Component* pc = s.press.get()) {
            auto* h = handlerOf(pc);
            h->onPointerUp(e);
            Graphic* over = raycast(pos);
            // The same widget (or one of its parts) under the finger at release: a click.
            if (s.press && over &&
                (&over->object() == &pc->object() || over->object().isChildOf(pc->object())))
                h->onPointerClick(e);
        }
        s.taken = false;
        s.dragging = false;
        s.press.reset();
        s.drag.reset();
    }

    if (float wheel = Input::scrollDelta(); wheel != 0.0f) {
        if (Graphic* hit = raycast(pos)) {
            // The wheel needs no press: it goes to the nearest handler that wants it, at or above
            // the graphic under the pointer.
            if (auto* c = findUp(&hit->object(), [](PointerHandler& h) { return h.wantsScroll(); })) {
                PointerEventData e = eventAt(pos);
                e.scroll = wheel;
                handlerOf(c)->onScroll(e);
            }
        }
    }
    FocusRing::processFrame();
}

}  // namespace engine
