#pragma once
// The window's partial redraws: the screen rectangles of the ambient parts (smoke puffs, a
// turning rotor, the goal's arrow) gathered into a few groups, each drawn anew and put on screen
// on its own, so two small parts far apart cost two small rectangles rather than the large one
// between them.
#include <cstddef>
#include <vector>

#include "engine/render/DrawList.hpp"

namespace engine {

// Groups `rects` (empty ones left out) into bounding boxes: the two whose joined box adds the
// fewest pixels join while that is at most `slack` pixels (overlapping ones always), and then
// further while there are more than `maxGroups` (at least 1). More than kManyAreas rectangles
// make one box.
constexpr size_t kManyAreas = 64;
std::vector<PixelRect> groupAreas(const std::vector<PixelRect>& rects, size_t maxGroups, long slack);

}  // namespace engine
