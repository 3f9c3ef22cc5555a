#pragma once
// The template objects of the level blocks, one per element type, in the look of a level type:
// asphalt with lane marks for "roads", metal pipes for "pipes", dark glass with glowing tubes for
// "neon". Each block is an object with its PipeBlock (the type's connectors at _0) whose first
// child "Model" is the picture; only movable blocks get a box collision volume, so taps and
// drags reach only them. Neon blocks carry inactive particle systems along their tubes, which
// the closing scene of a neon level switches on.
//
// Block frame: x to the right, y towards the row above, z into the ground; the block's top is
// at z = 0, where the vehicle drives.
#include <string>
#include <vector>

#include "engine/core/Prefab.hpp"
#include "game/core/Element.hpp"
#include "game/core/PuzzleTypes.hpp"

namespace ferlow {

class BlockPrefabs {
public:
    static engine::Prefab make(ElementType type, const std::string& levelType);
    // One prototype per element type, ready for LevelPlayer::prototypes.
    static std::vector<Element> prototypes(const std::string& levelType);
};

}  // namespace ferlow
