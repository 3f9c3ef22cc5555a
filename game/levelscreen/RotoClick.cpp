/*
 * Turns the block under a released pointer by passing its grid position to the level player as a
 * move.
 */
#include "game/levelscreen/RotoClick.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "game/core/LevelPlayer.hpp"
#include "game/core/PipeBlock.hpp"
#include "game/levelscreen/BlockSwapper.hpp"
#include "game/levelscreen/PinchZoomPan.hpp"

namespace ferlow {

void RotoClick::update() {
    engine::SceneObject* hit = BlockSwapper::getPointedBlock();
    if (!hit || !engine::Input::pointerUp() || PinchZoomPan::lastFramePanned) return;
    if (auto* block = hit->component<PipeBlock>()) turn(*block);
}

void RotoClick::turn(PipeBlock& block) {
    if (!player) return;
    // A block without a place on the grid, or one whose place is marked as strip, makes no move.
    if (const auto at = player->grid.placeOf(block); at && !at->strip)
        player->onMove(Move::turn(at->x, at->y));
}

}  // namespace ferlow
