/*
 * Shows how far the player has come on one world's map. Enabling the component reads the saved
 * stars, switches the scenes of the won levels on and sets the ring at the level to play; after
 * that each update only beats the ring.
 */
#include "game/menu/MapScenery.hpp"

#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Motion.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/GameState.hpp"
#include "game/puzzle/LevelId.hpp"

namespace ferlow {

int MapScenery::nextLevel(const GameState& state, int world) {
    for (int i = 0; i < LevelId::LevelsPerWorld; ++i) {
        // Levels are tried in order, so the first one without stars decides: with levels 0 to 3
        // won the answer is 4 if that level is open, and -1 if it is still closed.
        const LevelId level = LevelId::regular(world, i);
        if (state.getLevelStars(level.key()) <= 0) return state.IsLevelOpen(level) ? i : -1;
    }
    return -1;
}

void MapScenery::onEnable() {
    const GameState& state = PersistenceManager::instance().getGameState();
    for (size_t i = 0; i < scenes.size(); ++i)
        if (auto* scene = scenes[i].get())
            scene->setActive(state.getLevelStars(LevelId::regular(world, static_cast<int>(i)).key()) > 0);
    const int next = nextLevel(state, world);
    if (auto* h = halo.get()) {
        // A level with no entry in steps hides the ring, which also keeps the index below in
        // range.
        h->setActive(next >= 0 && static_cast<size_t>(next) < steps.size());
        if (h->activeSelf())
            if (auto* rt = h->component<engine::RectTransform>())
                rt->anchoredPosition = steps[static_cast<size_t>(next)];
    }
    beat_ = 0.0f;
}

void MapScenery::update() {
    auto* h = halo.get();
    if (!h || !h->activeSelf()) return;
    const engine::MotionVocabulary& v = engine::Motion::vocabulary();
    // With reduced motion the scale stays 1, and it is still written below, so a ring caught in
    // mid-beat returns to its plain size.
    float k = 1.0f;
    if (!v.reduced && v.pulsePeriod > 0.0f) {
        beat_ = std::fmod(beat_ + engine::Time::unscaledDeltaTime(), v.pulsePeriod);
        // The cosine starts and ends the beat at rest: k is 1 at its beginning, pulseScale at half
        // the period and 1 again at the end, so the wrap by fmod shows no jump.
        k = 1.0f + (v.pulseScale - 1.0f) * 0.5f * (1.0f - std::cos(beat_ / v.pulsePeriod * 6.2831853f));
    }
    h->transform().setLocalScale({k, k, 1.0f});
}

}  // namespace ferlow
