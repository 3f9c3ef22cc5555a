#pragma once
// Where the board stands on the interface: the box, in canvas units (y up), around everything
// the game camera draws of the grid's blocks, or of the strip's. Screens that place people or
// panels around the board (the cheering mascots, a tutorial's actors and its spotlight) keep
// clear of it with this.
#include <optional>

#include "engine/ui/RectTransform.hpp"

namespace ferlow {

class LevelPlayer;

struct BoardOnScreen {
    // None when the level has no camera or no such blocks.
    static std::optional<engine::Rect> grid(const LevelPlayer& player);
    static std::optional<engine::Rect> strip(const LevelPlayer& player);
};

}  // namespace ferlow
