// The window's partial redraws in groups: parts far apart stay apart, near or overlapping ones
// share a box, and there are never more groups than asked for.
#include <gtest/gtest.h>

#include <vector>

#include "engine/sdl/AreaGroups.hpp"

namespace {

using engine::PixelRect;

TEST(AreaGroups, NearPartsShareABoxAndFarOnesStayApart) {
    const long slack = 64 * 64;
    struct Case {
        const char* what;
        std::vector<PixelRect> rects;
        size_t maxGroups;
        std::vector<PixelRect> groups;
    };
    const Case cases[] = {
        {"nothing", {}, 4, {}},
        {"empty rectangles are left out", {{5, 5, 0, 9}, {7, 7, 9, -1}, {1, 2, 3, 4}}, 4, {{1, 2, 3, 4}}},
        {"two smoke columns across the picture",
         {{240, 304, 22, 26}, {497, 304, 22, 26}},
         4,
         {{240, 304, 22, 26}, {497, 304, 22, 26}}},
        {"overlapping puffs", {{10, 10, 20, 20}, {25, 25, 20, 20}}, 4, {{10, 10, 35, 35}}},
        {"a few pixels apart", {{0, 0, 40, 40}, {44, 0, 40, 40}}, 4, {{0, 0, 84, 40}}},
        // Four far apart: as they are while four are allowed; with two, the pairs whose boxes add
        // least (the columns) join.
        {"four far apart",
         {{0, 0, 10, 10}, {1000, 0, 10, 10}, {0, 500, 10, 10}, {1000, 500, 10, 10}},
         4,
         {{0, 0, 10, 10}, {1000, 0, 10, 10}, {0, 500, 10, 10}, {1000, 500, 10, 10}}},
        {"more than allowed",
         {{0, 0, 10, 10}, {1000, 0, 10, 10}, {0, 500, 10, 10}, {1000, 500, 10, 10}},
         2,
         {{0, 0, 10, 510}, {1000, 0, 10, 510}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::groupAreas(c.rects, c.maxGroups, slack), c.groups) << c.what;
}

TEST(AreaGroups, WeatherOfManyPartsIsOneBox) {
    std::vector<PixelRect> flakes;
    for (int i = 0; i <= static_cast<int>(engine::kManyAreas); ++i)
        flakes.push_back({i * 10, (i % 7) * 100, 4, 4});
    const auto groups = engine::groupAreas(flakes, 4, 64 * 64);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0], (PixelRect{0, 0, static_cast<int>(engine::kManyAreas) * 10 + 4, 604}));
}

}  // namespace
