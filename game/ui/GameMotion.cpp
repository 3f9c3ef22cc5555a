#include "game/ui/GameMotion.hpp"

#include "engine/storage/Preferences.hpp"
#include "engine/ui/Motion.hpp"

namespace ferlow {

void GameMotion::install() {
    engine::MotionVocabulary& v = engine::Motion::vocabulary();
    // Short enough never to keep a player waiting, long enough to read as motion: a popup
    // grows out of the tap with a small overshoot and leaves faster than it came.
    v.panelOpen = 0.26f;
    v.panelClose = 0.16f;
    v.panelFromScale = 0.86f;
    v.pressedScale = 0.94f;
    v.sceneFade = 0.35f;
    v.pulsePeriod = 1.2f;
    v.pulseScale = 1.08f;
    v.open = &engine::Easing::easeOutBack;
    v.close = &engine::Easing::easeInQuad;
    v.fade = &engine::Easing::easeOutQuad;
    v.reduced = engine::Preferences::getInt(PreferenceKey, 0) != 0;
}

void GameMotion::setReduced(bool reduced) {
    engine::Motion::vocabulary().reduced = reduced;
    engine::Preferences::setInt(PreferenceKey, reduced ? 1 : 0);
    engine::Preferences::save();
}

bool GameMotion::reduced() {
    return engine::Motion::vocabulary().reduced;
}

}  // namespace ferlow
