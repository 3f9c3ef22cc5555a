/*
 * Passes effect names on to the shared SoundManager.
 */
#include "game/audio/SimpleSoundPlayer.hpp"

#include "engine/core/Random.hpp"
#include "game/audio/SoundManager.hpp"

namespace ferlow {

void SimpleSoundPlayer::PlaySFX(const std::string& soundID) {
    SoundManager::instance().PlaySFX(soundID, false, 0.0f);
}

void SimpleSoundPlayer::PlayRunStep() {
    // The upper bound 6 is exclusive, giving run1 to run5.
    PlaySFX("run" + std::to_string(engine::Random::range(1, 6)));
}

}  // namespace ferlow
