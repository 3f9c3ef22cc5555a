// Trees and parks.
#include "game/level/scenery/DecorationsParts.hpp"

namespace ferlow::decor {

namespace {

void pineTrio(Piece& r, SceneryTheme) {
    pine(r, {-0.2f, 0, 0.2f}, 1.15f);
    pine(r, {0.22f, 0, 0.12f}, 0.95f, kLeafDark);
    pine(r, {-0.02f, 0, -0.22f}, 0.85f);
}

// The trees stand towards the back and the low bushes at negative z, in front, where they hide
// nothing.
void roundTrees(Piece& r, SceneryTheme) {
    roundTree(r, {-0.18f, 0, 0.2f}, 1.2f);
    roundTree(r, {0.24f, 0, 0.02f}, 0.95f, kLeafLight);
    bush(r, {-0.25f, 0, -0.26f});
    bush(r, {0.1f, 0, -0.32f}, 0.8f, kLeafDark);
}

void pondPark(Piece& r, SceneryTheme) {
    // The scale turns the disc into an ellipse of 0.3 by 0.225, which the trees, rock and bush are
    // placed around.
    part(r, cylM(0.25f, 0.012f, 14), kWater, {0.0f, G + 0.006f, 0.02f}, {}, {1.2f, 1, 0.9f});
    roundTree(r, {-0.32f, 0, 0.3f}, 0.8f);
    roundTree(r, {0.33f, 0, -0.3f}, 0.7f, kLeafLight);
    rock(r, {0.3f, 0, 0.22f});
    bush(r, {-0.3f, 0, -0.3f}, 0.9f, kBlossom);
}

void flowerMeadow(Piece& r, SceneryTheme) {
    const Color flowers[3] = {kBlossom, kWindowLit, Color::rgb(0xb39ae8)};
    // Odd bushes form the back row at z 0.06 and even ones the front row at -0.24. As colours
    // repeat every three, each row gets one bush of each colour.
    for (int i = 0; i < 6; ++i)
        bush(r, {-0.3f + 0.12f * static_cast<float>(i), 0, (i % 2 ? 0.06f : -0.24f)}, 0.55f, flowers[i % 3]);
    roundTree(r, {0.18f, 0, 0.26f}, 1.1f);
}

}  // namespace

std::vector<Model> treesAndParks(SceneryTheme theme) {
    (void)theme;
    return {{"Pine Trio", pineTrio},
            {"Round Trees", roundTrees},
            {"Pond Park", pondPark},
            {"Flower Meadow", flowerMeadow}};
}

}  // namespace ferlow::decor
