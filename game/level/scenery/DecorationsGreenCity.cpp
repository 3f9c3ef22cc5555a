// Green city blocks: homes and squares among gardens and trees.
#include "game/level/scenery/DecorationsParts.hpp"

namespace ferlow::decor {

namespace {

void gardenApartments(Piece& r, SceneryTheme th) {
    const bool urban = th == SceneryTheme::Urban;
    // Four columns with every fourth pane lit from offset 1 light panes 3, 7, 11 and 15, the last
    // column on every floor. The leaf-coloured cap makes a green roof.
    block(r, {0, 0, 0.08f}, {0.6f, 0.62f, 0.42f}, urban ? kWallLilac : kWallCream, kLeafLight, 4, 4, 4, 1);
    // The height is the block's 0.62 plus its cap of 0.035, so the bushes sit on the roof. It has
    // to follow if the block's height changes.
    bush(r, {-0.16f, 0.655f, 0.1f}, 1.0f, kLeaf);
    bush(r, {0.14f, 0.655f, 0.14f}, 1.2f, kLeafDark);
    roundTree(r, {-0.34f, 0, -0.3f}, 0.7f);
    bush(r, {0.34f, 0, -0.32f}, 0.9f, kBlossom);
}

void fountainSquare(Piece& r, SceneryTheme) {
    part(r, boxM({0.72f, 0.01f, 0.72f}), kPlaza, {0, G + 0.005f, 0});
    part(r, cylM(0.2f, 0.06f, 12), kMetal, {0, G + 0.03f, 0});
    // The water ends at G + 0.065, just above the basin's 0.06, and its smaller radius leaves a
    // metal rim of 0.03.
    part(r, cylM(0.17f, 0.01f, 12), kWater, {0, G + 0.06f, 0});
    part(r, cylM(0.03f, 0.16f, 6), kMetal, {0, G + 0.1f, 0});
    for (int i = 0; i < 4; ++i)
        roundTree(r, {i % 2 ? 0.33f : -0.33f, 0, i < 2 ? 0.33f : -0.33f}, 0.62f, i % 2 ? kLeafLight : kLeaf);
}

void pocketPark(Piece& r, SceneryTheme) {
    part(r, boxM({0.14f, 0.008f, 0.9f}), kPlaza, {0, G + 0.004f, 0});
    roundTree(r, {-0.25f, 0, 0.22f}, 1.0f);
    roundTree(r, {0.26f, 0, -0.2f}, 0.9f, kLeafLight);
    pine(r, {0.26f, 0, 0.26f}, 0.7f, kLeafDark);
    part(r, boxM({0.16f, 0.04f, 0.06f}), kDoor, {-0.16f, G + 0.03f, -0.22f});
    bush(r, {-0.32f, 0, -0.32f});
}

}  // namespace

// Outside the anonymous namespace because the city's house list uses this model too.
void houseWithGarden(Piece& r, SceneryTheme th) {
    const bool urban = th == SceneryTheme::Urban;
    house(r, {-0.14f, 0, 0.12f}, 0.4f, 0.34f, 0.3f, 0.16f, urban ? kWallBlue : kWallPeach,
          urban ? kRoofSlate : kRoofTerracotta, true);
    roundTree(r, {0.28f, 0, 0.22f}, 1.0f);
    part(r, boxM({0.76f, 0.07f, 0.06f}), kLeafDark, {0, G + 0.035f, -0.35f});
    bush(r, {0.26f, 0, -0.14f}, 0.8f, kBlossom);
}

// The list is the same in both themes; garden apartments and garden house choose their colours
// from the theme passed to them.
std::vector<Model> greenCityBlocks(SceneryTheme theme) {
    (void)theme;
    return {{"Garden Apartments", gardenApartments},
            {"Fountain Square", fountainSquare},
            {"Garden House", houseWithGarden},
            {"Pocket Park", pocketPark}};
}

}  // namespace ferlow::decor
