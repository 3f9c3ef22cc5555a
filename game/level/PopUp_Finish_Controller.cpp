#include "game/level/PopUp_Finish_Controller.hpp"

#include <algorithm>

#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/storage/Preferences.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/level/CountUp.hpp"
#include "game/level/GameController.hpp"
#include "game/level/NumberText.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/ui/GameMotion.hpp"
#include "game/ui/SceneCurtain.hpp"
#include "game/ui/SceneNames.hpp"
#include "game/ui/UiSparkles.hpp"

namespace ferlow {

namespace {

std::string localized(const std::string& key) {
    Service* s = Service::Instance();
    return s ? s->GetText(key) : std::string();
}

GameState& state() {
    return PersistenceManager::instance().getGameState();
}

// The played level's key in the star and score tables, and its catalogue key.
std::string levelKey() {
    const std::optional<LevelId> level = state().currentLevel();
    return level ? level->key() : std::string();
}

// "Biometano 3", "Efficienza 10", "Livello bonus B1": as the level map numbers it.
std::string levelName() {
    const std::optional<LevelId> level = state().currentLevel();
    return level ? localized(std::string(level->nameKey())) + " " + level->shownNumber() : std::string();
}

std::string catalogueKey() {
    const std::optional<LevelId> level = state().currentLevel();
    return level ? level->catalogueKey() : std::string();
}

}  // namespace

std::string PopUp_Finish_Controller::evaluationKey(int rating) const {
    if (rating <= 0) return {};
    if (rating == 1) return eval_bene;
    if (rating == 2) return eval_ottimo;
    if (rating == 3) return eval_eccellente;
    return eval_fantastico;
}

// The level's best score lives beside the saved game, under a key of its own: the saved game
// keeps only the last score of each level.
std::string PopUp_Finish_Controller::bestScoreKey(const std::string& levelKey) {
    return "bestScore" + levelKey;
}

void PopUp_Finish_Controller::recordBest() {
    if (recorded_) return;
    recorded_ = true;
    const std::string key = levelKey();
    if (key.empty()) return;
    const int score = state().GetLevelScore(key);
    const std::string prefs = bestScoreKey(key);
    const bool known = engine::Preferences::hasKey(prefs);
    const int before = engine::Preferences::getInt(prefs, 0);
    newBest_ = known && score > before;
    best_ = known ? std::max(before, score) : score;
    if (!known || best_ != before) {
        engine::Preferences::setInt(prefs, best_);
        engine::Preferences::save();
    }
}

void PopUp_Finish_Controller::onOpenFinish() {
    recordBest();
    GameState& gs = state();
    const int rating = gs.getLevelStars(levelKey());
    if (title) title->text = levelName();
    if (pillolaText) pillolaText->text = gs.getLevelInfo(catalogueKey());
    if (const std::string key = evaluationKey(rating); !key.empty() && evaluation) {
        if (auto sprite = engine::Sprite::load(localized(key))) evaluation->sprite = sprite;
    }
    if (step1) step1->setActive(true);
    if (step2) step2->setActive(false);
}

void PopUp_Finish_Controller::onStep2() {
    recordBest();
    GameState& gs = state();
    if (step1) step1->setActive(false);
    if (step2) step2->setActive(true);
    if (gs.IsBonusLevel() && title) title->text = levelName();
    const int score = gs.GetLevelScore(levelKey());
    if (scoreText) scoreText->text = std::to_string(score);
    // With motion reduced the score shows at once and no confetti flies.
    if (scoreCounter) {
        scoreCounter->seconds = GameMotion::reduced() ? 0.0f : CountUp::Seconds;
        scoreCounter->countTo(score);
    }
    if (bestText) bestText->text = numberText(localized("result_best"), best_);
    if (newBest) newBest->setActive(newBest_);
    if (bestText) bestText->object().setActive(!newBest_);
    startTask(poppingStar(gs.getLevelStars(levelKey())));
}

void PopUp_Finish_Controller::activateStar(engine::SceneObject* star, engine::SceneObject* effect,
                                           bool active) {
    if (star) {
        // The lit star: the first child below the star that is animated.
        engine::SceneObject* lit = nullptr;
        for (auto* anim : star->componentsInChildren<engine::Animator>(true))
            if (&anim->object() != star) {
                lit = &anim->object();
                break;
            }
        if (lit) lit->setActive(active);
    }
    if (active && effect) {
        effect->setActive(true);
        if (auto* sparkles = effect->componentInChildren<UiSparkles>(true)) sparkles->play();
    }
}

engine::Task PopUp_Finish_Controller::poppingStar(int stars) {
    auto& sound = SoundManager::instance();
    activateStar(s1.get(), s1effect.get(), stars > 0);
    sound.PlaySFX("reward_s1");
    co_await engine::wait(0.2);
    activateStar(s2.get(), s2effect.get(), stars > 1);
    sound.PlaySFX("reward_s2");
    co_await engine::wait(0.2);
    activateStar(s3.get(), s3effect.get(), stars > 2);
    sound.PlaySFX("reward_s3");
    if (stars > 2 && confetti && !GameMotion::reduced())
        for (auto* burst : confetti->componentsInChildren<UiSparkles>(true)) burst->play();
    co_await engine::nextFrame();
}

void PopUp_Finish_Controller::onGameReplay() {
    // Every button leaves the scene; a second press while the first one is under way does not
    // start a second load.
    if (leaving_) return;
    leaving_ = true;
    // The board fades out into the next run's loader.
    SceneCurtain::drop(
        [] { engine::SceneManager::instance().loadSceneAsync(Constants::SCENE_NAME_LEVEL_PLAYER); });
}

void PopUp_Finish_Controller::onGameNext() {
    if (leaving_) return;
    leaving_ = true;
    if (controller) controller->closeLevelPlayer();
}

void PopUp_Finish_Controller::onGameClose() {
    if (leaving_) return;
    leaving_ = true;
    state().menuOpenDirectSection = -1;
    if (controller) controller->closeLevelPlayer();
}

}  // namespace ferlow
