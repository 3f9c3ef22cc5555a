#pragma once
// The block prototypes of the three level objects, each in its own look: roads are asphalt
// with lane marks on pale paving, pipes are yellow gas pipes on a steel plate, neon blocks
// are dark glass with tubes that glow when the route lights up.
//
// The two fixed cells have one look each in every kind: an empty (VOID) cell is a sunken socket
// in the board, a blocked (BLOCK) one a striped barrier. START carries a gate, END a goal ring
// under a small pulsing arrow, in colours that nothing in the scenery uses.
//
// A block is a root object with the PipeBlock (its connectors at _0) and, for the blocks the
// player moves, a collision volume; child 0 is the visible model. The model is built in its own
// axes (x right, y up, z towards the grid's top row) and turned to lie on the level object,
// whose local plane is the grid's. Every tile stands `kTileTop` above the block's origin, so
// that the closing sequence's descent sets roads flush with the ground.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include <vector>

#include "engine/core/Prefab.hpp"
#include "game/level/Element.hpp"
#include "game/puzzle/LevelKinds.hpp"
#include "game/puzzle/PuzzleTypes.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

// Each level kind has its own block look.
using LevelLook = LevelKind::Id;

class LevelBlocks {
public:
    // Height of a tile's top above its block's origin.
    static constexpr float kTileTop = 1.0f;
    // Height of a tile's base: the floor of the board's tray. The tiles are thin slabs: seen
    // from the play camera their front face is a sliver, never a strip that reads as part of
    // the row below.
    static constexpr float kTileBase = 0.88f;
    // Name of the neon blocks' lit part: inactive until the route lights up.
    static inline const std::string LIT_PART = "Lit";
    static inline const std::string NEON_SPHERE_TAG = "NeonSphere";
    // Name of the pipe blocks' gas: inactive until the solved route fills.
    static inline const std::string FLOW_PART = "Flow";

    // The templates of the blocks, one per element type in type order (for
    // LevelPlayer::prototypes): PipeBlock with the type's connectors at _0, a collision volume
    // when the player may move it, the model as child 0; all on `layer`.
    static std::vector<Element> prototypes(LevelLook look, int layer);
    // The visible model under a block object (it becomes the block's next child).
    static engine::SceneObject& buildModel(LevelLook look, ElementType type, engine::SceneObject& block);
    // The model's turn relative to the block: model y (up) along the block's -z.
    static glm::quat modelRotation();
};

}  // namespace ferlow
