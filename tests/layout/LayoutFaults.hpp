#pragma once
// What a person would call a broken layout, read from the UI tree of the current screen without
// drawing: a text that overflows its box or breaks a word, a text that runs into a picture or a
// button that is not its own, two buttons that overlap, a card that cuts across a button of the
// screen beneath it, anything that leaves the screen. One line a fault.
#include <string>
#include <vector>

#include "engine/ui/RectTransform.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow::testing {

std::vector<std::string> layoutFaults();

// Helpers the checks share with the tests: boxes in canvas units, y up.
bool overlaps(const engine::Rect& a, const engine::Rect& b);
bool containsRect(const engine::Rect& outer, const engine::Rect& inner);
// A snapshot rectangle (origin top left) turned the layout's way up.
engine::Rect upward(const engine::Rect& r);
// An element's box in canvas units, with the moves and scales of it and its parents.
engine::Rect canvasRect(const engine::SceneObject& o);

}  // namespace ferlow::testing
