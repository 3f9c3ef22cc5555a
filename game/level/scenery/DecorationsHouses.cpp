// Houses for the town blocks: village houses and farmhouses on the farms, row houses and cubes in the city.
#include "game/level/scenery/DecorationsParts.hpp"

namespace ferlow::decor {

namespace {

// The house faces -z, where its door and windows are, so the bushes at negative z stand in front
// of it.
void villageHouse(Piece& r, SceneryTheme) {
    house(r, {-0.04f, 0, 0.06f}, 0.52f, 0.4f, 0.32f, 0.2f, kWallCream, kRoofTerracotta);
    bush(r, {0.34f, 0, -0.3f});
    bush(r, {-0.34f, 0, -0.32f}, 0.8f);
}

// The houses are set diagonally, one back left and one front right, with 0.05 between their walls
// in x.
void twoHouses(Piece& r, SceneryTheme th) {
    const bool urban = th == SceneryTheme::Urban;
    house(r, {-0.2f, 0, 0.14f}, 0.36f, 0.32f, 0.3f, 0.16f, urban ? kWallBlue : kWallPeach,
          urban ? kRoofSlate : kRoofBrown);
    house(r, {0.2f, 0, -0.14f}, 0.34f, 0.3f, 0.26f, 0.15f, urban ? kWallLilac : kWallYellow,
          urban ? kRoofViolet : kRoofTerracotta, true);
}

void rowHouses(Piece& r, SceneryTheme th) {
    const bool urban = th == SceneryTheme::Urban;
    const Color walls[3] = {urban ? kWallBlue : kWallPeach, urban ? kWallLilac : kWallCream,
                            urban ? kWallWhite : kWallYellow};
    const Color roofs[3] = {urban ? kRoofSlate : kRoofTerracotta, urban ? kRoofViolet : kRoofBrown,
                            urban ? kRoofSlate : kRoofTerracotta};
    // Houses 0.25 wide at a pitch of 0.26 leave a gap of 0.01, but their roofs are 0.32 wide and
    // overlap. The middle walls are 0.05 higher (0.39 against 0.34), which keeps neighbouring roof
    // slopes out of the same plane.
    for (int i = 0; i < 3; ++i)
        house(r, {-0.26f + 0.26f * static_cast<float>(i), 0, 0.04f}, 0.25f, 0.42f,
              0.34f + 0.05f * static_cast<float>(i % 2), 0.15f, walls[i], roofs[i], i == 1);
}

void farmhouse(Piece& r, SceneryTheme) {
    house(r, {0.04f, 0, 0.1f}, 0.58f, 0.38f, 0.32f, 0.2f, kWallCream, kRoofBrown);
    // The chimney runs from G + 0.4, inside the roof, to G + 0.56, just over the ridge at G +
    // 0.52. The smoke starts 0.01 above it, so both must move together.
    part(r, boxM({0.06f, 0.16f, 0.06f}), kRoofBrown, {0.22f, G + 0.48f, 0.12f});
    smoke(r, {0.22f, G + 0.57f, 0.12f}, Color::rgb(0xf0efea), 3.0f);
    part(r, boxM({0.76f, 0.05f, 0.02f}), kWhite, {0, G + 0.05f, -0.36f});
}

}  // namespace

// Shared with the rural downtown list, hence outside the anonymous namespace. Three columns with
// every third pane lit put the lit windows above each other in one column.
void cubeHouse(Piece& r, SceneryTheme th) {
    const bool urban = th == SceneryTheme::Urban;
    block(r, {-0.06f, 0, 0.08f}, {0.5f, 0.38f, 0.44f}, urban ? kWallWhite : kWallCream,
          urban ? kRoofViolet : kRoofBrown, 3, 2, 3);
    car(r, {0.33f, 0, -0.2f}, urban ? kCarBlue : kCarRed);
}

// The city's Garden House is the model of the green city blocks, while the other builders are
// defined here. Two Houses and Row Houses serve both themes and switch colours themselves.
std::vector<Model> houses(SceneryTheme theme) {
    const bool urban = theme == SceneryTheme::Urban;
    if (urban)
        return {{"Row Houses", rowHouses},
                {"Two Houses", twoHouses},
                {"Cube House", cubeHouse},
                {"Garden House", houseWithGarden}};
    return {{"Village House", villageHouse},
            {"Two Houses", twoHouses},
            {"Row Houses", rowHouses},
            {"Farmhouse", farmhouse}};
}

}  // namespace ferlow::decor
