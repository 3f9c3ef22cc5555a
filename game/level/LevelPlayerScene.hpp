#pragma once
// The level scene "2_LevelPlayer": the game and scenery cameras, the light, the three level
// objects (roads, pipes, neon) with their block prototypes, the vehicles, the weather, the
// interface (HUD, loader, popups, banner, result screen), the dialogue stage and the object
// "GameController" with its pinch-and-pan gestures.
#include <glm/glm.hpp>
#include <string>

namespace engine {
class Scene;
}

namespace ferlow {

class LevelPlayerScene {
public:
    // The layer of everything the game camera draws (blocks, vehicles, pins, weather); the
    // scenery camera draws every other layer (the decorative scenes use their own).
    static constexpr int LevelLayer = 9;
    // A block the player carries is drawn on this layer, over the rest of the world.
    static constexpr int CarriedLayer = 10;
    // Degrees below the horizon: steep enough that a block's front face is a thin sliver and
    // its route reads inside its own cell on a 7x7 board, low enough that the houses around
    // the board still show their sides.
    static constexpr float CameraPitch = 60.0f;
    static constexpr float CameraDistance = 30.0f;
    // The point both cameras look at: the middle of the grid, halfway up the tiles.
    static constexpr glm::vec3 LookAt{0.0f, 0.5f, 0.0f};
    // How far the camera may be panned from its fitted place, in world units.
    static constexpr glm::vec3 PanRange{4.5f, 4.5f, 2.0f};

    static void build();
};

}  // namespace ferlow
