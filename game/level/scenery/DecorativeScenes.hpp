#pragma once
// The decorative scenes loaded beside the level scene to dress the land around the grid:
// "Level1" … "Level24" for the regular levels, "LevelBB1", "LevelBB2", "LevelBE1", "LevelBE2"
// for the bonus levels and "Autogen" for the tutorial level.
//
// Each holds:
//   "Level Overlay"    the root the level lines up with its grid; most scenes give it the
//                      scenery generator with lists of categories chosen for the level (the
//                      biomethane world rural, the energy efficiency world urban), the bonus
//                      scenes lay out their special landscapes themselves.
//   "Level Overlay 2"  the board's tray under the grid (and under its strip, in a swap level),
//                      sized to the scene's level and built ten units down, so the opening can
//                      raise it into place and the closing sink it. The scenery under the trays
//                      is left out.
//   "Far Land"         cheap flat fields or city blocks beyond the dressed rings, kept lined
//                      up with "Level Overlay"; "Backdrop", the ground under everything.
// Everything is on the scenery layer, so only the scenery camera draws it.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scene.hpp"
#include "game/level/scenery/Decorations.hpp"
#include "game/puzzle/LevelFile.hpp"

namespace ferlow {

class DecorativeScenes {
public:
    static constexpr int SCENERY_LAYER = Decorations::LAYER;
    // Where "Level Overlay 2" starts: the opening moves it up by ten units to y 0.
    static constexpr float BOARD_START_Y = -10.0f;
    // Rings of scenery around the grid: one next to it, then this many further out; enough
    // that at the play zoom the plainer far land starts beyond the screen's edges.
    static constexpr int OUTER_RINGS = 5;
    // Cells of far land beyond the rings, for the view zoomed out to its limit.
    static constexpr int FAR_LAND_MARGIN = 8;

    static const std::vector<std::string>& names();
    static bool exists(const std::string& name);
    static SceneryTheme themeOf(const std::string& name);
    // Whether the scene's "Level Overlay" carries the scenery generator.
    static bool generated(const std::string& name);
    // Builds the named scene (an unknown name builds nothing, with an error line).
    static void build(const std::string& name);
    // The scene's level, as its level file says (nothing when the file is missing or broken).
    static std::optional<LevelFile> levelOf(const std::string& name);
    // The grid size of the scene's level (5 × 5 when its file cannot be read).
    static glm::ivec2 gridSizeOf(const std::string& name);
};

// Adds every decorative scene to the build list.
void registerDecorativeScenes();

}  // namespace ferlow
