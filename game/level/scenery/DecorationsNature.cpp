// The natural park: forest, lake, hills.
#include "game/level/scenery/DecorationsParts.hpp"

namespace ferlow::decor {

namespace {

// Positions and scales are paired by index, so both arrays and the loop's limit must change
// together.
void pineForest(Piece& r, SceneryTheme) {
    const glm::vec3 at[5] = {
        {-0.26f, 0, 0.26f}, {0.12f, 0, 0.3f}, {0.3f, 0, -0.04f}, {-0.18f, 0, -0.1f}, {0.08f, 0, -0.3f}};
    const float s[5] = {1.15f, 0.95f, 1.05f, 0.9f, 0.8f};
    for (int i = 0; i < 5; ++i) pine(r, at[i], s[i], i % 2 ? kLeafDark : kPine);
}

void lake(Piece& r, SceneryTheme) {
    // The sand's top is at G + 0.009 and the water's at G + 0.014, so the smaller water disc
    // covers the middle and leaves a shore. Both use the same scale, which makes the ellipses
    // match.
    part(r, cylM(0.38f, 0.01f, 14), Color::rgb(0xe3d6a8), {0, G + 0.004f, 0.02f}, {}, {1.1f, 1, 0.85f});
    part(r, cylM(0.33f, 0.012f, 14), kWater, {0, G + 0.008f, 0.02f}, {}, {1.1f, 1, 0.85f});
    for (int i = 0; i < 4; ++i)
        part(r, cylM(0.009f, 0.16f, 4), kReed,
             {0.3f + 0.03f * static_cast<float>(i % 2), G + 0.08f, -0.2f + 0.04f * static_cast<float>(i)});
    rock(r, {-0.32f, 0, -0.26f}, 1.2f);
    pine(r, {-0.34f, 0, 0.32f}, 0.7f);
}

void hill(Piece& r, SceneryTheme) {
    shadow(r, {0, 0, 0.04f}, 0.9f, 0.8f, 0.2f);
    part(r, coneM(0.43f, 0.4f, 9), kMeadowDeep, {0, G + 0.2f, 0.04f}, {}, {1.0f, 1.0f, 0.9f});
    // The slope is at about G + 0.34 here, so a foot at y 0.3 is buried in the cone and the pine
    // doesn't float.
    pine(r, {0.04f, 0.3f, 0.08f}, 0.62f);
    rock(r, {-0.32f, 0, -0.3f});
    rock(r, {0.33f, 0, -0.27f}, 0.8f);
}

void birchGrove(Piece& r, SceneryTheme) {
    const glm::vec3 at[4] = {{-0.24f, 0, 0.22f}, {0.2f, 0, 0.26f}, {-0.06f, 0, -0.06f}, {0.26f, 0, -0.26f}};
    for (int i = 0; i < 4; ++i) {
        shadow(r, at[i], 0.24f, 0.24f, 0.18f);
        // This tree adds G itself, unlike roundTree. The trunk ends at 0.38 above the ground,
        // inside the crown, which spans 0.29 to 0.55 after its stretch of 1.3.
        part(r, cylM(0.018f, 0.38f, 5), kBirch, at[i] + glm::vec3(0, G + 0.19f, 0));
        part(r, sphereM(0.1f, 4, 7), i % 2 ? kLeafLight : Color::rgb(0xa8d46a),
             at[i] + glm::vec3(0, G + 0.42f, 0), {}, {1, 1.3f, 1});
    }
    bush(r, {-0.3f, 0, -0.32f}, 0.8f, kBlossom);
}

}  // namespace

// None of these builders reads the theme, so the park is the same in both worlds.
std::vector<Model> naturalPark(SceneryTheme theme) {
    (void)theme;
    return {{"Pine Forest", pineForest}, {"Lake", lake}, {"Hill", hill}, {"Birch Grove", birchGrove}};
}

}  // namespace ferlow::decor
