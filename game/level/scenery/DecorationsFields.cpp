// Fields and barns; in the city, greenhouses and orchards.
#include "game/level/scenery/DecorationsParts.hpp"

namespace ferlow::decor {

namespace {

void wheatField(Piece& r, SceneryTheme) {
    cropField(r, {}, true);
}

// The post, crossbar and cone form a scarecrow at the back right corner. The post starts at G +
// 0.01, slightly below the top of the soil strips at G + 0.012.
void sproutField(Piece& r, SceneryTheme) {
    cropField(r, {}, false);
    part(r, boxM({0.025f, 0.22f, 0.025f}), kTrunk, {0.3f, G + 0.12f, 0.3f});
    part(r, boxM({0.15f, 0.025f, 0.025f}), kBarn, {0.3f, G + 0.19f, 0.3f});
    part(r, coneM(0.05f, 0.05f, 6), kHay, {0.3f, G + 0.26f, 0.3f});
}

void redBarn(Piece& r, SceneryTheme) {
    shadow(r, {-0.08f, 0, 0.06f}, 0.62f, 0.5f, 0.24f);
    part(r, boxM({0.44f, 0.34f, 0.34f}), kBarn, {-0.1f, G + 0.17f, 0.08f});
    part(r, gableRoof(0.48f, 0.42f, 0.2f), kRoofBrown, {-0.1f, G + 0.34f, 0.08f});
    // The white panel fills z -0.1 to -0.09 on the barn's front. The brown door reaches 0.005
    // further out and is smaller, so the white shows as a frame of 0.02 at the sides and 0.04 on
    // top.
    part(r, boxM({0.18f, 0.22f, 0.01f}), kWhite, {-0.1f, G + 0.11f, -0.095f});
    part(r, boxM({0.14f, 0.18f, 0.01f}), kRoofBrown, {-0.1f, G + 0.09f, -0.1f});
    part(r, cylM(0.085f, 0.56f, 10), kMetal, {0.28f, G + 0.28f, 0.16f});
    // The sphere is centred on the silo's top with the same radius, so its upper half is the dome
    // and the rest is hidden inside.
    part(r, sphereM(0.085f, 4, 10), kRoofTerracotta, {0.28f, G + 0.56f, 0.16f});
    for (int i = 0; i < 2; ++i)
        part(r, cylM(0.06f, 0.1f, 8), kHay, {0.14f + 0.15f * static_cast<float>(i), G + 0.06f, -0.3f},
             {0, 0, 90});
}

void hayBales(Piece& r, SceneryTheme) {
    part(r, boxM({0.84f, 0.01f, 0.84f}), Color::rgb(0xd8c27a), {0, G + 0.005f, 0});
    // These are ground positions: the vector's y is the cell's z.
    const glm::vec2 at[5] = {{-0.25f, 0.22f}, {0.05f, 0.3f}, {0.28f, 0.02f}, {-0.1f, -0.12f}, {0.22f, -0.3f}};
    for (const auto& p : at) {
        shadow(r, {p.x, 0, p.y}, 0.2f, 0.16f, 0.22f);
        // The turn about z lays the cylinder's axis along x, so the bale rests on its round side
        // and its centre is one radius up.
        part(r, cylM(0.075f, 0.12f, 8), kHay, {p.x, G + 0.075f, p.y}, {0, 0, 90});
    }
}

void orchard(Piece& r, SceneryTheme) {
    // A grid of three by three: i % 3 is the column and i / 3 the row from the back. Trees 1 and 5
    // blossom.
    for (int i = 0; i < 9; ++i) {
        const float x = -0.28f + 0.28f * static_cast<float>(i % 3),
                    z = 0.28f - 0.28f * static_cast<float>(i / 3);
        roundTree(r, {x, 0, z}, 0.6f, i % 4 == 1 ? kBlossom : kLeafLight);
    }
}

void greenhouse(Piece& r, SceneryTheme) {
    part(r, boxM({0.8f, 0.04f, 0.18f}), kSoil, {0, G + 0.02f, -0.28f});
    // bush adds no ground height of its own, so y 0.03 lifts the plants to the ground's top and
    // they show above the soil bed.
    for (int i = 0; i < 4; ++i) bush(r, {-0.3f + 0.2f * static_cast<float>(i), 0.03f, -0.28f}, 0.6f, kSprout);
    shadow(r, {0, 0, 0.14f}, 0.74f, 0.5f, 0.16f);
    part(r, boxM({0.6f, 0.26f, 0.36f}), Color::rgb(0xcfe6f2), {0, G + 0.13f, 0.14f});
    part(r, gableRoof(0.62f, 0.38f, 0.12f), Color::rgb(0xe6f3fa), {0, G + 0.26f, 0.14f});
}

}  // namespace

// The orchard and the sprout field belong to both themes.
std::vector<Model> fieldsAndBarns(SceneryTheme theme) {
    if (theme == SceneryTheme::Urban)
        return {{"Greenhouse", greenhouse}, {"Orchard", orchard}, {"Sprout Field", sproutField}};
    return {{"Wheat Field", wheatField},
            {"Sprout Field", sproutField},
            {"Red Barn", redBarn},
            {"Hay Bales", hayBales},
            {"Orchard", orchard}};
}

}  // namespace ferlow::decor
