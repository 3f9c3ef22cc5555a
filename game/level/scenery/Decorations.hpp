#pragma once
// The decorations that dress the land around a level's grid: low-poly models built from the
// engine's mesh primitives, one template per model, in the seven categories the scenery
// generator knows (houses, green city blocks, downtown towers, trees and parks, fields and
// barns, natural park, specials such as a biogas digester, a wind turbine or solar roofs).
//
// Every decoration fills one cell: it stands on its own ground tile, centred on its origin,
// within half a unit of it, with the ground's top at y 0.03. A decoration is one mesh (its
// tile included); only what moves, glows or is soft (rotors, flames, smoke, blob shadows) is
// an object of its own. The families live in Decorations<Family>.cpp.
//
// Two themes: rural (the biomethane world: farms, digesters, villages) and urban (the energy
// efficiency world: city blocks, towers, solar roofs, blues and violets). The theme picks the
// ground colours and what counts as a special.
#include <string>
#include <vector>

#include "engine/core/Prefab.hpp"
#include "engine/render/Color.hpp"
#include "game/puzzle/PuzzleTypes.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

class Autogen;

enum class SceneryTheme { Rural, Urban };

class Decorations {
public:
    // The layer every decorative object is on: the scenery camera draws it, the game camera not.
    static constexpr int LAYER = 8;
    // Drawing orders: the far ground, the board under the grid, the tiles, the soft shadows,
    // then the models (order 0).
    static constexpr int ORDER_BACKDROP = -4;
    static constexpr int ORDER_BOARD = -3;
    static constexpr int ORDER_TILE = -2;
    static constexpr int ORDER_SHADOW = -1;

    // The templates of a category in a theme (never empty).
    static const std::vector<engine::Prefab>& category(BlockType type, SceneryTheme theme);
    // A template of a theme by its name; an empty prefab when there is none.
    static engine::Prefab byName(const std::string& name, SceneryTheme theme);
    // Gives the generator the seven lists of the theme.
    static void fill(Autogen& autogen, SceneryTheme theme);

    // The land beyond the decorated rings: one wide plane of the theme's ground.
    static engine::SceneObject& backdrop(engine::SceneObject* parent, SceneryTheme theme);
    // The land beyond the dressed rings, `margin` cells deep around a grid of width × height
    // with `rings` rings: flat patches of fields or city blocks with small trees, barns and
    // houses, at the decorations' cell positions, in chunks that its StaticBatch merges into a
    // few regions the camera skips when out of view.
    static engine::SceneObject& farLand(int width, int height, int rings, int margin, SceneryTheme theme);

    static engine::Color backdropColor(SceneryTheme theme);
};

}  // namespace ferlow
