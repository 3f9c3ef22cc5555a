/*
 * Reduces a list of rectangles to fewer bounding boxes by greedy merging. Each round compares all
 * pairs and replaces the cheapest one by its union, so the list shrinks by one per round and the
 * loop must end.
 */
#include "engine/sdl/AreaGroups.hpp"

#include <algorithm>
#include <limits>

#include "engine/render/FrameSignature.hpp"

namespace engine {

namespace {
long pixels(const PixelRect& r) {
    return static_cast<long>(r.w) * r.h;
}
}  // namespace

std::vector<PixelRect> groupAreas(const std::vector<PixelRect>& rects, size_t maxGroups, long slack) {
    std::vector<PixelRect> groups;
    for (const PixelRect& r : rects)
        if (r.w > 0 && r.h > 0) groups.push_back(r);
    maxGroups = std::max<size_t>(maxGroups, 1);
    // Many parts (weather's flakes or drops) spread over the picture: one box, without the
    // pairwise search.
    if (groups.size() > kManyAreas) {
        PixelRect all;
        for (const PixelRect& r : groups) all = unite(all, r);
        return {all};
    }
    while (groups.size() > 1) {
        size_t a = 0, b = 1;
        long least = std::numeric_limits<long>::max();
        for (size_t i = 0; i < groups.size(); ++i)
            for (size_t j = i + 1; j < groups.size(); ++j) {
                // Two 10x10 squares shifted by 5 share a 15x10 box: 150 - 200 = -50, so overlap
                // makes the cost negative. With a gap of 10 between them it is 300 - 200 = 100.
                const long added =
                    pixels(unite(groups[i], groups[j])) - pixels(groups[i]) - pixels(groups[j]);
                if (added < least) {
                    least = added;
                    a = i;
                    b = j;
                }
            }
        if (least > slack && groups.size() <= maxGroups) break;
        groups[a] = unite(groups[a], groups[b]);
        // b is greater than a, so erasing it does not move the merged box.
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(b));
    }
    return groups;
}

}  // namespace engine
