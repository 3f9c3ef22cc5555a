// The move bar: its length, the stars over it and the rating, by par and moves taken.
#include <gtest/gtest.h>

#include "game/puzzle/MoveBar.hpp"

namespace ferlow {
namespace {

TEST(MoveBar, LengthStarsAndRatingByParAndMoves) {
    struct Row {
        int par, moves;
        int length, left, stars, rating;
    };
    const Row rows[] = {
        // par 6: a 13-move bar, the third star stands 5 moves from the end, the second 2.
        {6, 0, 13, 13, 3, 4},
        {6, 8, 13, 5, 3, 4},
        {6, 9, 13, 4, 2, 2},
        {6, 11, 13, 2, 2, 2},
        {6, 12, 13, 1, 1, 1},
        {6, 13, 13, 0, 1, 1},
        {6, 40, 13, 0, 1, 1},
        // par 1: a 5-move bar; par 3: an 8-move bar.
        {1, 2, 5, 3, 3, 4},
        {1, 3, 5, 2, 3, 4},
        {1, 4, 5, 1, 1, 1},  // stars 2 and 3 meet
        {3, 5, 8, 3, 3, 4},
        {3, 6, 8, 2, 2, 2},
        {3, 7, 8, 1, 1, 1},
        // par 0 (a level file that says so): the bar still has four moves.
        {0, 0, 4, 4, 3, 4},
        {0, 2, 4, 2, 3, 4},
        {0, 3, 4, 1, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "par " << r.par << ", " << r.moves << " moves");
        const MoveBar bar(r.par);
        EXPECT_EQ(bar.length(), r.length);
        EXPECT_EQ(bar.left(r.moves), r.left);
        EXPECT_EQ(bar.stars(r.moves), r.stars);
        EXPECT_EQ(bar.rating(r.moves), r.rating);
    }
    EXPECT_EQ(MoveBar(6).thirdStarAt(), 5);
    EXPECT_EQ(MoveBar::secondStarAt(), 2);
}

}  // namespace
}  // namespace ferlow
