#pragma once
// The result screen of a won level. Regular levels open on a first page with the level title,
// an evaluation picture chosen by the best rating and a short text about the level's theme;
// its button leads to the second page with the popping stars and the score. Bonus levels open
// straight on the second page. The buttons replay the level, go back to the level map or close
// to the main menu; every one of them leaves the scene, so the screen is never closed.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/task/Task.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/level/CountUp.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

class GameController;

class PopUp_Finish_Controller : public engine::Component {
public:
    engine::Ref<GameController> controller;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::SceneObject> step1;
    engine::Ref<engine::SceneObject> step2;
    engine::Ref<engine::Text> pillolaText;
    engine::Ref<engine::Image> pillolaImage;
    engine::Ref<engine::SceneObject> s1, s2, s3;
    engine::Ref<engine::SceneObject> s1effect, s2effect, s3effect;
    engine::Ref<engine::Image> evaluation;
    // Catalogue keys whose texts are the pictures for ratings 1, 2, 3 and 4 or more.
    std::string eval_bene = "eval_bene";
    std::string eval_ottimo = "eval_ottimo";
    std::string eval_eccellente = "eval_eccellente";
    std::string eval_fantastico = "eval_fantastico";
    engine::Ref<engine::Text> scoreText;
    // The score's count-up, the best score's line and the ribbon of a new best, the confetti
    // of three stars.
    engine::Ref<CountUp> scoreCounter;
    engine::Ref<engine::Text> bestText;
    engine::Ref<engine::SceneObject> newBest;
    engine::Ref<engine::SceneObject> confetti;

    void onOpenFinish();
    void onStep2();
    void onGameReplay();
    void onGameNext();
    void onGameClose();

    void activateStar(engine::SceneObject* star, engine::SceneObject* effect, bool active);
    engine::Task poppingStar(int stars);

    // The evaluation key of a rating; empty for 0 or less (the picture stays as it is).
    std::string evaluationKey(int rating) const;
    // The preference that keeps a level's best score.
    static std::string bestScoreKey(const std::string& levelKey);
    // The level's best score with this play counted, and whether this play beat an earlier one.
    int bestScore() const { return best_; }
    bool beatBest() const { return newBest_; }

private:
    // Counts this play into the level's best, once (whichever page opens first).
    void recordBest();

    bool leaving_ = false;
    bool recorded_ = false, newBest_ = false;
    int best_ = 0;
};

}  // namespace ferlow
