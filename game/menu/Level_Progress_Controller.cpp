/*
 * Shows one world's saved progress on its level buttons and starts a level when its button is
 * pressed. Stars, scores, locks and the opening rule are read from the GameState that the
 * PersistenceManager holds. setUpButtons fills in the buttons once and switches their animators
 * off, so animateUnlockedLevel has to run after it for a pulse to last. A click checks the opening
 * rule again and ends in a blocked popup or in startPlayLevel. What is written back here is the
 * 0-star record of an announced bonus level.
 */
#include "game/menu/Level_Progress_Controller.hpp"

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/localization/Service.hpp"
#include "game/menu/LevelMapConstants.hpp"
#include "game/menu/UIController.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/BonusLevels.hpp"
#include "game/puzzle/DebugSwitch.hpp"
#include "game/puzzle/GameState.hpp"
#include "game/puzzle/LevelId.hpp"
#include "game/ui/PopUp_OK_Controller.hpp"

namespace ferlow {

namespace {

constexpr engine::Color kLockedTint(0.5f, 0.5f, 0.5f, 1.0f);
constexpr engine::Color kOpenTint(1.0f, 1.0f, 1.0f, 1.0f);

// The star and score key of a level number; empty for a number that names no level (the -1
// before a world's first level), which has no stars.
std::string keyOf(int number) {
    const auto level = LevelId::fromNumber(number);
    return level ? level->key() : std::string();
}

int starsOf(const GameState& state, int number) {
    const std::string key = keyOf(number);
    return key.empty() ? 0 : state.getLevelStars(key);
}

// Gives an empty text when there is no localization service, so a popup can still be opened, only
// without its message.
std::string localized(const std::string& key) {
    Service* s = Service::Instance();
    return s ? s->GetText(key) : std::string();
}

// "{0}" in a catalogue text replaced by the value.
std::string withValue(std::string text, int value) {
    // Only the first mark is replaced: "Win {0} stars" with 20 becomes "Win 20 stars", and a text
    // without the mark comes back unchanged.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(value));
    return text;
}

// The shared opening rule, by level number (every number used here names a level).
bool isLevelOpen(const GameState& state, int number) {
    const auto level = LevelId::fromNumber(number);
    return level && state.IsLevelOpen(*level);
}

}  // namespace

GameState& Level_Progress_Controller::state() const {
    return PersistenceManager::instance().getGameState();
}

// Star i is filled from i + 1 stars up, so 2 stars fill children 0 and 1 and leave child 2 empty.
// The fill is set even when the stars are hidden, and a button with fewer than three children is
// accepted.
void Level_Progress_Controller::setStars(engine::SceneObject& button, int stars, bool shown) {
    for (size_t i = 0; i < 3 && i < button.childCount(); ++i) {
        engine::SceneObject& star = button.child(i);
        // Set without notifying, so that showing the record does not run the handlers meant for a
        // change by the player.
        if (auto* toggle = star.component<engine::Toggle>())
            toggle->setIsOnWithoutNotify(i == 0 ? stars >= 1 : i == 1 ? stars >= 2 : stars >= 3);
        star.setActive(shown);
    }
}

// Adds a new marker at each call without looking for an earlier one; the run-once guard in
// setUpButtons keeps them from piling up.
void Level_Progress_Controller::markUnranked(engine::SceneObject& button) {
    if (unrankedIcon) unrankedIcon.instantiate(&button);
}

// entry is an index into Levels, not a level number: 0 to 11 regular, 12 and 13 bonus. An index
// out of range or an empty slot is ignored.
void Level_Progress_Controller::setUnlockAnimation(int entry, bool on) {
    if (entry < 0 || entry >= static_cast<int>(Levels.size()) || !Levels[entry]) return;
    auto* animator = Levels[entry]->component<engine::Animator>();
    if (animator) animator->setEnabled(on);
    if (!on || !Constants::debugEnabled) return;
    if (animator)
        engine::Log::info(fmt::format("Animator for level unlock {} activated", entry));
    else
        engine::Log::info(fmt::format("No level unlock animator for {} ?", entry));
}

int Level_Progress_Controller::world() const {
    const auto first = LevelId::fromNumber(levelStartIndex);
    return first ? first->world() : 0;
}

int Level_Progress_Controller::regularNumber(int position) const {
    return LevelId::regular(world(), position).number();
}

void Level_Progress_Controller::setUpButtons() {
    // Later calls return here, so progress made after the first call does not reach the buttons
    // through this method.
    if (setUp_) return;
    setUp_ = true;
    GameState& gs = state();
    // The tint and the lock badge change together; a button without an image or a badge skips that
    // part.
    auto tint = [](engine::SceneObject& button, bool open) {
        if (auto* image = button.component<engine::Image>()) image->color = open ? kOpenTint : kLockedTint;
        if (auto* lock = button.findChild(LOCK_BADGE)) lock->setActive(!open);
    };

    for (int k = 0; k < Constants::BonusLevelCountPerWorld; ++k) {
        const int entry = 12 + k;
        if (entry >= static_cast<int>(Levels.size()) || !Levels[entry]) continue;
        engine::SceneObject& button = *Levels[entry];
        const int bonus = LevelId::bonus(world(), k).number();
        // The pulse starts switched off; animateUnlockedLevel turns it on for the levels that
        // qualify.
        if (auto* animator = button.component<engine::Animator>()) animator->setEnabled(false);
        if (!isLevelOpen(gs, bonus)) {
            tint(button, false);
            setStars(button, 0, false);
            continue;
        }
        tint(button, true);
        const int stars = starsOf(gs, bonus);
        // An open bonus level with 0 stars hides its star row: the 0 may only mean that its
        // opening was announced.
        if (stars > 0) {
            if (!gs.HasLevelScore(keyOf(bonus))) markUnranked(button);
            setStars(button, stars, true);
        } else {
            setStars(button, 0, false);
        }
    }

    for (int position = 0; position < 12 && position < static_cast<int>(Levels.size()); ++position) {
        if (!Levels[position]) continue;
        engine::SceneObject& button = *Levels[position];
        const int number = regularNumber(position);
        const int stars = starsOf(gs, number);
        if (auto* animator = button.component<engine::Animator>()) animator->setEnabled(false);
        // Unlike a bonus level, a regular one shows its star row even while closed; the constant
        // tested below can hide the row again at 0 stars.
        setStars(button, stars, true);
        if (stars > 0 && !gs.HasLevelScore(keyOf(number))) markUnranked(button);
        tint(button, isLevelOpen(gs, number));
        if (stars <= 0 && Constants::DEACTIVATE_STARS_UNPLAYED_LEVELS) setStars(button, stars, false);
    }

    // Connector i joins positions i and i + 1 and shows only if both have a star. With stars on
    // positions 0, 1 and 2 but not 3, connectors 0 and 1 show and connector 2 is hidden.
    if constexpr (Constants::DEACTIVATE_CONNECTORS_BETWEEN_LEVELS) {
        for (size_t i = 0; i < Connectors.size(); ++i)
            if (Connectors[i])
                Connectors[i]->setActive(starsOf(gs, regularNumber(static_cast<int>(i))) > 0 &&
                                         starsOf(gs, regularNumber(static_cast<int>(i) + 1)) > 0);
    }
}

void Level_Progress_Controller::animateUnlockedLevel() {
    GameState& gs = state();
    for (int k = 0; k < Constants::BonusLevelCountPerWorld; ++k) {
        const int bonus = LevelId::bonus(world(), k).number();
        if (!gs.getLevelLockStatus(keyOf(bonus)) || !isLevelOpen(gs, bonus)) continue;
        setUnlockAnimation(12 + k, true);
        if (ui) {
            // The callback captures just the number and fetches the game state anew, so it does
            // not need this controller to be alive. Nothing is recorded until the popup calls
            // back.
            ui->OpenBonusLevelUnlockedPopup(localized("congratulation"), [bonus](PopUp_OK_Controller&) {
                // Announced once: a 0-star entry says the player has been told.
                PersistenceManager& pm = PersistenceManager::instance();
                pm.getGameState().setLevelStars(keyOf(bonus), 0);
                pm.Synchronize();
            });
        }
        if (levelScrollRect) levelScrollRect->setVerticalNormalizedPosition(0.0f);
    }
    for (int position = 0; position < 12; ++position) {
        const int number = regularNumber(position);
        const auto before = LevelId::regular(world(), position).before();
        // With stars on positions 0 to 3 and none after, only position 4 pulses. A level that has
        // none before it does not pulse.
        if (starsOf(gs, number) <= 0 && before && starsOf(gs, before->number()) >= 1)
            setUnlockAnimation(position, true);
    }
}

void Level_Progress_Controller::onLevelClicked(int lid) {
    GameState& gs = state();
    if (!ui) return;
    // lid is tried as a bonus level's number first and is otherwise a position in this world. That
    // holds only while no bonus level has a number from 0 to 11.
    if (const auto bonus = LevelId::fromNumber(lid); bonus && bonus->isBonus()) {
        if (!isLevelOpen(gs, lid)) {
            ui->OpenBonusLevelBlockedPopup(
                withValue(localized("locked_level"), gs.GetBonusLevelThreshold(lid)),
                gs.GetWorldStarCount(bonus->world()), {});
            return;
        }
        ui->startPlayLevel(lid);
        return;
    }
    // Here lid counts from the world's first level, so 3 is its fourth level whatever number that
    // has.
    const int number = regularNumber(lid);
    if (!isLevelOpen(gs, number)) {
        ui->openLevelBlockedPopup(localized("level_locked"), {});
        return;
    }
    ui->startPlayLevel(number);
}

}  // namespace ferlow
