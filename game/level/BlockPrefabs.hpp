#pragma once
// The template objects of the level blocks, one per element type. The puzzle fixes what every
// block is: an object with its PipeBlock (the type's connectors at _0) and its BlockMotion, its
// picture as the first child, and a box collision volume on movable blocks only, so that taps and drags reach
// only them. The picture is the look's builder (the level scene's is LevelBlocks; without one a block has no
// picture, which is all the puzzle logic needs).
//
// Block frame: x to the right, y towards the row above, z into the ground. The collision volume
// covers the whole cell across and the picture's full height, so a press anywhere on the tile, at
// any camera tilt, finds the block under it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Prefab.hpp"
#include "game/level/Element.hpp"
#include "game/puzzle/PuzzleTypes.hpp"

namespace ferlow {

class BlockPrefabs {
public:
    // Adds the picture of a block of this type to the block object (as its first child).
    using ModelBuilder = std::function<void(ElementType type, engine::SceneObject& block)>;

    static engine::Prefab make(ElementType type, ModelBuilder buildModel);
    // One prototype per element type, in type order, ready for LevelPlayer::prototypes.
    static std::vector<Element> prototypes(const ModelBuilder& buildModel);
};

}  // namespace ferlow
