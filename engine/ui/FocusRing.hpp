#pragma once
// Keyboard play of menus and popups. The ring can reach exactly what the pointer could press
// right now: every active, interactable Selectable whose middle the UI hit test gives back to it.
// A popup's dim layer therefore keeps the ring inside the popup, and a screen that another
// helper builds gets the ring without doing anything.
//
//   Tab / Shift+Tab   next / previous widget in reading order (top to bottom, left to right)
//   arrows            the nearest widget in that direction
//   Enter, Space      press the widget in the ring, as a tap would
//   Escape            press the reachable Button marked `cancel` (a popup's No, OK, Continue)
//
// A world object that the keyboard drives (the level's board cursor) registers as the world
// target: while it takes the keys, the arrows, Space and Enter are its own, and the ring is
// reached with Tab only. A key the ring acts on is claimed (Input::claimKey), so the game does
// not act on it a second time. A press of the pointer hides the ring until the next key.
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/render/DrawList.hpp"

namespace engine {

class Component;
class Selectable;

class KeyboardWorldTarget {
public:
    virtual ~KeyboardWorldTarget() = default;
    // True while the arrows, Space and Enter belong to the world (no popup over it).
    virtual bool takesKeys() const = 0;
};

class FocusRing {
public:
    // Called by the event system each frame, after the pointer.
    static void processFrame();
    // The widget in the ring while it shows, else null.
    static Selectable* focused();
    // Every widget the ring can reach now, in reading order.
    static std::vector<Selectable*> reachable();
    // Draws the ring over every canvas.
    static void paint(DrawList& out, int width, int height);
    // The world target (a component that also implements KeyboardWorldTarget), or null.
    static void setWorldTarget(Component* target);
    static void reset();
};

}  // namespace engine
