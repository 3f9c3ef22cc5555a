#include "game/level/RotoClick.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "game/level/BlockSwapper.hpp"
#include "game/level/GameController.hpp"
#include "game/level/LevelPlayer.hpp"
#include "game/level/PinchZoomPan.hpp"
#include "game/level/PipeBlock.hpp"

namespace ferlow {

void RotoClick::update() {
    // The release of a press that a popup came over (Escape while the button is held) is not
    // a tap on the board.
    if (GameController* controller = player ? player->view().controller.get() : nullptr;
        controller && controller->popupShown())
        return;
    engine::SceneObject* hit = BlockSwapper::getPointedBlock();
    if (!hit || !engine::Input::pointerUp() || PinchZoomPan::lastFramePanned) return;
    if (auto* block = hit->component<PipeBlock>()) turn(*block);
}

void RotoClick::turn(PipeBlock& block) {
    if (!player) return;
    if (const auto at = player->grid.placeOf(block); at && !at->strip)
        player->onMove(Move::turn(at->x, at->y));
}

}  // namespace ferlow
