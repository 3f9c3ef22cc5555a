// The specials of each world: a biogas digester, a wind turbine and a biomethane station on the
// farms; solar roofs and car chargers in the city.
#include <cmath>

#include "game/level/scenery/DecorationsParts.hpp"

namespace ferlow::decor {

namespace {

// Solid parts are placed by their centre, so a part of height h standing on the tile goes at G + h
// / 2: the slab is 0.01 high and sits at G + 0.005. The models below follow the same rule.
void biogasDigester(Piece& r, SceneryTheme) {
    part(r, boxM({0.88f, 0.01f, 0.84f}), kConcrete, {0, G + 0.005f, 0});
    for (int i = 0; i < 2; ++i) {
        const float x = i ? 0.2f : -0.2f;
        shadow(r, {x, 0, 0.12f}, 0.48f, 0.48f, 0.24f);
        // The tank spans G to G + 0.2 and the dome is centred on its rim. Squashed to 0.65, the
        // dome rises 0.19 × 0.65, about 0.12, and its lower half is hidden in the tank.
        part(r, cylM(0.19f, 0.2f, 14), kTank, {x, G + 0.1f, 0.12f});
        // Grey membrane domes: the board's start is the one green digester in sight.
        part(r, sphereM(0.19f, 5, 12), Color::rgb(0xc9cdc4), {x, G + 0.2f, 0.12f}, {}, {1, 0.65f, 1});
    }
    // The tanks have radius 0.19 at x ±0.2, which leaves a gap of 0.02; the pipe is 0.2 wide, so
    // both of its ends are buried.
    part(r, boxM({0.2f, 0.03f, 0.03f}), kMetal, {0, G + 0.12f, 0.12f});
    part(r, boxM({0.22f, 0.16f, 0.16f}), kWallWhite, {-0.17f, G + 0.08f, -0.26f});
    // The front wall is at z -0.26 - 0.08 = -0.34. The band's visible face lies 0.01 before it,
    // since two colours in one plane would flicker.
    part(r, boxM({0.22f, 0.035f, 0.01f}), kKorvelGreen, {-0.17f, G + 0.12f, -0.345f});
    part(r, cylM(0.016f, 0.38f, 5), kMetal, {0.3f, G + 0.19f, -0.24f});
    glowing(r, "Flame", sphereM(0.032f, 3, 6), kFlame, {0.3f, G + 0.4f, -0.24f}, Color(0.6f, 0.3f, 0.05f),
            2.0f);
}

void windTurbine(Piece& r, SceneryTheme) {
    shadow(r, {0.05f, 0, 0.1f}, 0.22f, 0.5f, 0.2f);
    part(r, coneM(0.05f, 1.0f, 7), kWhite, {0, G + 0.5f, 0.05f});
    part(r, boxM({0.08f, 0.07f, 0.16f}), kWhite, {0, G + 0.96f, 0.03f});
    // The housing's front is at z 0.03 - 0.08 = -0.05, so the hub at -0.06 turns just before it.
    rotor(r, {0, G + 0.96f, -0.06f}, 0.38f, 70.0f);
    part(r, cylM(0.09f, 0.03f, 8), kConcrete, {0, G + 0.015f, 0.05f});
    bush(r, {-0.3f, 0, -0.3f}, 0.8f);
    bush(r, {0.32f, 0, 0.3f}, 0.7f, kLeaf);
}

void solarRoofHouse(Piece& r, SceneryTheme th) {
    const bool urban = th == SceneryTheme::Urban;
    const float w = 0.54f, d = 0.44f, wallH = 0.3f, roofH = 0.2f;
    house(r, {0, 0, 0.06f}, w, d, wallH, roofH, urban ? kWallWhite : kWallCream,
          urban ? kRoofSlate : kRoofTerracotta, true);
    // The panels lie on the front slope, towards the sun.
    const float run = (d + 0.1f) * 0.5f;
    // Rise over run gives the pitch: run is 0.27, and atan2(0.2, 0.27) is about 36.5 degrees. A
    // change to d or roofH thus tilts the panels with it.
    const float slope = glm::degrees(std::atan2(roofH, run));
    // Halfway up the slope and half the run forward of the ridge, lifted 0.012 to keep the panel
    // out of the roof.
    const glm::vec3 mid(0, G + wallH + roofH * 0.5f + 0.012f, 0.06f - run * 0.5f);
    part(r, boxM({w - 0.06f, 0.012f, 0.22f}), kSolar, mid, {-slope, 0, 0});
    part(r, boxM({w - 0.04f, 0.014f, 0.014f}), kSolarFrame, mid + glm::vec3(0, 0.002f, 0), {-slope, 0, 0});
    bush(r, {0.34f, 0, -0.33f});
}

void solarField(Piece& r, SceneryTheme) {
    for (int i = 0; i < 3; ++i) {
        // Rows stand at z 0.27, 0.01 and -0.25, from back to front.
        const float z = 0.27f - 0.26f * static_cast<float>(i);
        shadow(r, {0, 0, z + 0.04f}, 0.86f, 0.16f, 0.22f);
        part(r, boxM({0.72f, 0.08f, 0.02f}), kMetal, {0, G + 0.04f, z + 0.03f});
        part(r, boxM({0.82f, 0.016f, 0.19f}), kSolar, {0, G + 0.1f, z}, {-28, 0, 0});
        part(r, boxM({0.84f, 0.018f, 0.014f}), kSolarFrame, {0, G + 0.102f, z}, {-28, 0, 0});
    }
}

void biomethaneStation(Piece& r, SceneryTheme) {
    part(r, boxM({0.86f, 0.008f, 0.6f}), kAsphalt, {0, G + 0.004f, -0.12f});
    shadow(r, {0, 0, -0.12f}, 0.8f, 0.42f, 0.2f);
    // The posts end at G + 0.36, exactly the canopy's underside (0.385 - 0.025), so the two
    // heights must change together.
    for (int i = 0; i < 2; ++i)
        part(r, cylM(0.02f, 0.36f, 6), kWhite, {i ? 0.28f : -0.28f, G + 0.18f, -0.12f});
    // A white canopy with a green band, so that no green arch like the board's start gate stands here.
    part(r, boxM({0.74f, 0.05f, 0.38f}), kWhite, {0, G + 0.385f, -0.12f});
    part(r, boxM({0.74f, 0.02f, 0.01f}), kKorvelGreen, {0, G + 0.385f, -0.315f});
    for (int i = 0; i < 2; ++i)
        part(r, boxM({0.08f, 0.16f, 0.07f}), kWallWhite, {i ? 0.11f : -0.11f, G + 0.08f, -0.12f});
    part(r, boxM({0.32f, 0.2f, 0.16f}), kWallWhite, {-0.1f, G + 0.1f, 0.3f});
    part(r, panes(0.16f, 0, 3, 1, 0.06f, 0.08f, 2), Color::white(), {-0.1f, G + 0.11f, 0.218f});
    // Turned 90 degrees about z, the cylinder lies along x, so its radius, not half its length,
    // sets the height.
    part(r, cylM(0.06f, 0.26f, 8), kTank, {0.28f, G + 0.06f, 0.3f}, {0, 0, 90});
}

void evCharging(Piece& r, SceneryTheme) {
    part(r, boxM({0.8f, 0.008f, 0.74f}), kAsphalt, {0, G + 0.004f, 0});
    // Stripes at x -0.3, 0 and 0.3 bound two bays, whose centres, ±0.15, the chargers and cars
    // share.
    for (int i = 0; i < 3; ++i)
        part(r, boxM({0.018f, 0.01f, 0.34f}), kWhite,
             {-0.3f + 0.3f * static_cast<float>(i), G + 0.009f, -0.12f});
    for (int i = 0; i < 2; ++i) {
        const float x = i ? 0.15f : -0.15f;
        part(r, boxM({0.07f, 0.2f, 0.05f}), kWallWhite, {x, G + 0.1f, 0.2f});
        glowing(r, "Charger Light", boxM({0.05f, 0.035f, 0.01f}), kChargerGlow, {x, G + 0.16f, 0.172f},
                Color(0.1f, 0.5f, 0.3f));
    }
    car(r, {-0.15f, 0, -0.1f}, kCarBlue);
    car(r, {0.15f, 0, -0.12f}, Color::rgb(0xf2efe9));
}

void solarRooftops(Piece& r, SceneryTheme) {
    block(r, {0, 0, 0.08f}, {0.62f, 0.44f, 0.46f}, kWallLilac, kRoofSlate, 4, 3, 3);
    for (int i = 0; i < 2; ++i)
        part(r, boxM({0.52f, 0.014f, 0.15f}), kSolar, {0, G + 0.52f, -0.02f + 0.19f * static_cast<float>(i)},
             {-25, 0, 0});
    bush(r, {-0.34f, 0, -0.32f});
}

}  // namespace

// The hand-laid scenes ask for these models by name, so a renamed entry must be renamed in their
// layouts too.
std::vector<Model> specials(SceneryTheme theme) {
    if (theme == SceneryTheme::Urban)
        return {{"Solar Roof House", solarRoofHouse},
                {"Solar Rooftops", solarRooftops},
                {"EV Charging", evCharging},
                {"Wind Turbine", windTurbine}};
    return {{"Biogas Digester", biogasDigester},
            {"Wind Turbine", windTurbine},
            {"Biomethane Station", biomethaneStation},
            {"Solar Field", solarField},
            {"Solar Roof House", solarRoofHouse}};
}

}  // namespace ferlow::decor
