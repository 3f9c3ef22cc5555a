#pragma once
// What a person sees of the user interface right now: every active, visible element of every
// canvas in drawing order, with what it shows, where it is and whether a tap at its centre
// would reach it. Scripted runs find their targets in it and dump it for test programs.
//
// Rectangles and points are on the 1080 × 1920 canvas with the origin at the top left, y down,
// the way a tester reads a screenshot. "Tappable" asks the event system's own hit test, so an
// element under a popup or the loader is on screen but not tappable.
#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.hpp"

namespace engine {

class SceneObject;

struct UiElement {
    SceneObject* object = nullptr;
    std::string path;  // object names from the scene root down, joined by '/'
    std::string kind;  // button, toggle, inputField, scrollView, text or image
    std::string text;  // shown text, tags stripped, trimmed; a button's or toggle's label
    Rect rect;         // bounding box, canvas units, origin top left
    bool tappable = false;
    bool interactable = true;  // false for a disabled button, toggle or field
    // Index of the element's parent in the snapshot, or -1.
    int parent = -1;

    glm::vec2 center() const { return rect.center(); }
    // The element itself or one of its ancestors takes presses (a button, toggle or field).
    bool takesPresses() const { return kind == "button" || kind == "toggle" || kind == "inputField"; }
};

class UiSnapshot {
public:
    // The current screen.
    static UiSnapshot take();

    const std::vector<UiElement>& elements() const { return elements_; }
    // Names of the loaded, activated scenes, in load order.
    const std::vector<std::string>& scenes() const { return scenes_; }
    // The element that takes presses for element i: the nearest button, toggle or field among
    // itself and its ancestors, else the element itself.
    int owner(int index) const;
    // Elements whose shown text equals (or, with contains, holds) the given text.
    std::vector<int> withText(const std::string& text, bool contains) const;
    // Elements named `name`, or whose path ends with `name` when it holds a '/'.
    std::vector<int> withName(const std::string& name) const;
    // What the event system's hit test finds at a canvas point (origin top left): the path of
    // the object, or empty for nothing.
    static std::string hitAt(glm::vec2 canvasPoint);

    // {"scenes":[...],"elements":[{"path","kind","text","rect":[x,y,w,h],"tappable"},...]}
    nlohmann::ordered_json toJson() const;
    static nlohmann::ordered_json rectJson(const Rect& r);

    // Canvas point (origin top left) to screen pixels (origin bottom left), and back.
    static glm::vec2 toScreen(glm::vec2 canvasPoint);
    static std::string pathOf(const SceneObject& object);
    // Trimmed text without rich-text tags.
    static std::string shownText(const std::string& raw, bool rich);

private:
    std::vector<UiElement> elements_;
    std::vector<std::string> scenes_;
};

}  // namespace engine
