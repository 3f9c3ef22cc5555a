/*
 * Installs the game's motion, then sets the shared press callback to play "button_tap" through the
 * sound manager.
 */
#include "game/GameInterface.hpp"

#include "engine/ui/Selectable.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/ui/GameMotion.hpp"

namespace ferlow {

void installGameInterface() {
    GameMotion::install();
    engine::Selectable::pressFeedback() = [](engine::Selectable&) {
        SoundManager::instance().PlaySFX("button_tap");
    };
}

}  // namespace ferlow
