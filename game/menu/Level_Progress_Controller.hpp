#pragma once
// One world's path on the level map: its twelve regular and two bonus level buttons, the
// connectors between them, and the rules that open them. The buttons show the stars won, a lock
// tint, and a marker for a level won before scores were kept; a level that has just become
// reachable pulses and sparkles, and a newly opened bonus level is announced once.
//
// A button's first three children are its stars (toggles: filled or empty); an Animator on the
// button, if any, plays its unlock effect while enabled; a child named LOCK_BADGE, if any, is shown
// while the level is locked.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class SceneObject;
class ScrollRect;
}  // namespace engine

namespace ferlow {

class GameState;
class UIController;

class Level_Progress_Controller : public engine::Component {
public:
    static constexpr const char* LOCK_BADGE = "Lock";

    engine::Ref<UIController> ui;
    int levelStartIndex = 0;
    std::vector<engine::Ref<engine::SceneObject>> Levels;  // 12 regular, then 2 bonus
    std::vector<engine::Ref<engine::SceneObject>> Connectors;
    engine::Ref<engine::ScrollRect> levelScrollRect;
    engine::Prefab unrankedIcon;

    // Sets the buttons from the progress record, the first time only.
    void setUpButtons();
    void animateUnlockedLevel();
    // lid: 0 to 11 for the regular levels, the bonus level's number for the bonus levels.
    void onLevelClicked(int lid);

    // The world whose first level is levelStartIndex.
    int world() const;

private:
    // The number of the world's level at a position (levelStartIndex + position).
    int regularNumber(int position) const;
    void setStars(engine::SceneObject& button, int stars, bool shown);
    void markUnranked(engine::SceneObject& button);
    void setUnlockAnimation(int entry, bool on);
    GameState& state() const;
    bool setUp_ = false;
};

}  // namespace ferlow
