// Downtown: towers in the city; in the countryside the village centre and the farm industry.
#include "game/level/scenery/DecorationsParts.hpp"

namespace ferlow::decor {

namespace {

// One column of nine panes makes the floor bands, so the spread in width is 0. With litEvery 4 and
// litFrom 1, panes 3 and 7, counted from the bottom at 0, are lit.
void glassTower(Piece& r, SceneryTheme) {
    const float h = 1.2f;
    shadow(r, {0, 0, 0}, 0.62f, 0.62f, 0.28f);
    part(r, boxM({0.42f, h, 0.42f}), kGlass, {0, G + h * 0.5f, 0});
    // The facade is at z -0.21 (half of 0.42), so -0.214 puts the panes just in front of it and
    // they don't share its plane.
    part(r, panes(0, h - 0.16f, 1, 9, 0.38f, 0.04f, 4, 1), Color::white(), {0, G + h * 0.5f, -0.214f});
    part(r, boxM({0.32f, 0.07f, 0.32f}), kWallWhite, {0, G + h + 0.035f, 0});
    part(r, cylM(0.01f, 0.16f, 5), kMetal, {0.08f, G + h + 0.14f, 0});
}

void officeBlock(Piece& r, SceneryTheme) {
    // With six floors of five panes, (i + 2) % 6 lights panes 4, 10, 16, 22 and 28, which moves
    // the lit window one column per floor.
    block(r, {0, 0, 0.05f}, {0.64f, 0.92f, 0.5f}, kOffice, kRoofViolet, 5, 6, 6, 2);
    // The entrance is 0.06 deep around z -0.23, so its back meets the block's front face at -0.2.
    part(r, boxM({0.18f, 0.12f, 0.06f}), kGlassViolet, {0, G + 0.06f, -0.23f});
}

void twinTowers(Piece& r, SceneryTheme) {
    block(r, {-0.17f, 0, 0.08f}, {0.3f, 1.2f, 0.34f}, kTower, kWallWhite, 2, 9, 5);
    block(r, {0.19f, 0, -0.1f}, {0.28f, 0.78f, 0.3f}, kGlassViolet, kWallWhite, 2, 6, 4, 2);
}

void steppedTower(Piece& r, SceneryTheme) {
    block(r, {0, 0, 0}, {0.64f, 0.42f, 0.58f}, kWallWhite, kRoofSlate, 5, 2, 6);
    // The tiers are stacked by hand: the block's cap ends at G + 0.455, this box runs from 0.45 to
    // 0.87 above G, the next to 1.19 and the spire to 1.41. Changing one height means moving
    // everything above it.
    part(r, boxM({0.46f, 0.42f, 0.42f}), kTower, {0, G + 0.66f, 0.03f});
    part(r, boxM({0.3f, 0.32f, 0.28f}), kGlass, {0, G + 1.03f, 0.05f});
    part(r, coneM(0.06f, 0.22f, 6), kWallWhite, {0, G + 1.3f, 0.05f});
}

// In the countryside, "downtown" is the village centre and the farm industry around it.
void bellTower(Piece& r, SceneryTheme) {
    shadow(r, {0, 0, 0}, 0.8f, 0.8f, 0.22f);
    part(r, boxM({0.36f, 0.34f, 0.54f}), kWallCream, {-0.1f, G + 0.17f, 0.06f});
    // gableRoof has its ridge along x. The quarter turn lays it along the 0.54 length of the nave,
    // so 0.62 is the roof's length here and 0.42 its span.
    part(r, gableRoof(0.62f, 0.42f, 0.18f), kRoofTerracotta, {-0.1f, G + 0.34f, 0.06f}, {0, 90, 0});
    part(r, boxM({0.18f, 0.78f, 0.18f}), kWallCream, {0.24f, G + 0.39f, -0.12f});
    part(r, boxM({0.11f, 0.1f, 0.01f}), kWindow, {0.24f, G + 0.66f, -0.214f});
    part(r, pyramidRoof(0.22f, 0.22f, 0.22f), kRoofTerracotta, {0.24f, G + 0.78f, -0.12f});
}

void grainSilos(Piece& r, SceneryTheme) {
    shadow(r, {0, 0, 0.05f}, 0.86f, 0.6f, 0.24f);
    // The silos stand at x -0.25, 0 and 0.25. The cone's base is at G + 0.74, the cylinder's top,
    // and its radius is 0.01 larger to form an eave.
    for (int i = 0; i < 3; ++i) {
        const float x = -0.25f + 0.25f * static_cast<float>(i);
        part(r, cylM(0.11f, 0.74f, 10), kMetal, {x, G + 0.37f, 0.12f});
        part(r, coneM(0.12f, 0.1f, 10), kWhite, {x, G + 0.79f, 0.12f});
    }
    part(r, boxM({0.64f, 0.18f, 0.18f}), kBarn, {0, G + 0.09f, -0.22f});
}

void waterTower(Piece& r, SceneryTheme) {
    shadow(r, {0, 0, 0}, 0.5f, 0.5f, 0.22f);
    // i % 2 picks the side in x and i < 2 the side in z, which gives the four corners. The legs
    // end at G + 0.62, where the tank begins.
    for (int i = 0; i < 4; ++i)
        part(r, cylM(0.014f, 0.62f, 5), kMetal, {i % 2 ? 0.12f : -0.12f, G + 0.31f, i < 2 ? 0.12f : -0.12f});
    part(r, cylM(0.2f, 0.24f, 12), kWallBlue, {0, G + 0.74f, 0});
    part(r, coneM(0.21f, 0.1f, 12), kWhite, {0, G + 0.91f, 0});
    roundTree(r, {-0.32f, 0, -0.32f}, 0.7f);
}

}  // namespace

std::vector<Model> downtown(SceneryTheme theme) {
    if (theme == SceneryTheme::Urban)
        return {{"Glass Tower", glassTower},
                {"Office Block", officeBlock},
                {"Twin Towers", twinTowers},
                {"Stepped Tower", steppedTower}};
    // cubeHouse is shared with the city's house list and takes its countryside colours from the
    // theme it is given.
    return {{"Bell Tower", bellTower},
            {"Grain Silos", grainSilos},
            {"Water Tower", waterTower},
            {"Cube House", cubeHouse}};
}

}  // namespace ferlow::decor
