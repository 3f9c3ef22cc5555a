#pragma once
// Runs one played level from the moment the level scene starts until the player leaves it:
// picks the level object of the level's type, switches the weather on, hands the level to its
// LevelPlayer, plays the explanation and (the first time) the tutorial, then lets the player
// move. During play it turns the moves into the bar and its three stars and serves the undo,
// restart and pause buttons; once the level is solved it rates, stores, reports and opens the
// result screen. It also owns the loading spinner and the way back to the main menu.
//
// It sits on the level scene's object "GameController": the main menu waits for an object of
// that name to know that the level scene is up.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneManager.hpp"
#include "game/puzzle/LevelKinds.hpp"

namespace engine {
class SceneObject;
class Button;
class RectTransform;
}  // namespace engine

namespace ferlow {

class GameState;
class LevelPlayer;
class Level_Completed;
class PersistenceManager;
class SoundManager;
class PopUp_YesNo_Controller;
class PopUp_OK_Controller;
class PopUp_Pause_Controller;

class GameController : public engine::Component {
public:
    using YesNoCallback = std::function<void(PopUp_YesNo_Controller&)>;
    using OkCallback = std::function<void(PopUp_OK_Controller&)>;
    using PauseCallback = std::function<void(PopUp_Pause_Controller&)>;

    static inline const std::string OBJECT_NAME = "GameController";

    // What the level scene's builder makes for the controller: the three level objects, the
    // HUD's bar and buttons, the banner and result screen, the loader, the popup container and
    // templates, the weather, the dialogue host and the tutorial scripts. The builder fills one
    // and hands it over with setView before the first frame.
    struct View {
        engine::Ref<engine::SceneObject> PopupFinish;
        engine::Ref<engine::SceneObject> topLevelPopupContainer;
        engine::Prefab PopupYesNoPrototype;
        engine::Prefab PopupOkPrototype;
        engine::Prefab PopupPausePrototype;
        engine::Ref<engine::SceneObject> loader;
        engine::Ref<engine::SceneObject> levelPipes;
        engine::Ref<engine::SceneObject> levelRoads;
        engine::Ref<engine::SceneObject> levelNeon;
        engine::Ref<engine::SceneObject> star1;
        engine::Ref<engine::SceneObject> star2;
        engine::Ref<engine::SceneObject> star3;
        engine::Ref<engine::RectTransform> sliderFillMask;
        engine::Ref<engine::Button> undoButton;
        engine::Ref<Level_Completed> LevelCompleted;
        engine::Ref<engine::SceneObject> weatherSun;
        engine::Ref<engine::SceneObject> weatherSnow;
        engine::Ref<engine::SceneObject> weatherRain;
        engine::Ref<engine::SceneObject> weatherWind;
        engine::Ref<engine::SceneObject> dramaticDialogueController;
        // Resource paths of the three level-type tutorial scripts.
        std::string tutorialRoads;
        std::string tutorialPipes;
        std::string tutorialNeon;
    };

    // The controller's own state while the level runs.
    engine::Ref<PersistenceManager> pm;
    engine::Ref<SoundManager> sm;
    bool loaderFinished = true;
    engine::Ref<engine::SceneObject> activeLevel;
    engine::Ref<LevelPlayer> activeLevelPlayer;
    int expectedMoves = 0;
    float oneMoveFillwidth = 0.0f;
    bool uiEnabled = false;
    std::shared_ptr<engine::AsyncOperation> loading;

    void setView(View view);
    const View& view() const { return view_; }

    void start() override;
    void update() override;
    void onApplicationQuit() override;

    void onMove(int movesSoFar);
    void onUndoMove();
    void onRestartLevel();
    void onPause();
    // Ctrl+Q: the yes/no question before the game quits.
    void askToQuit();
    void onGameWonInitiated();
    void runLevelCompleted();
    void onGameWon(int totalMoves, float time);
    // Leaves for the main menu; a level won whose closing is cut short is stored first.
    void closeLevelPlayer();
    // A popup (pause, a question, a message) is over the level: the board takes no input.
    bool popupShown() const;

    void openYesNoPopup(const std::string& text, YesNoCallback yes, YesNoCallback no);
    void openOkPopup(const std::string& text, OkCallback ok);
    void openPausePopup(PauseCallback quit, PauseCallback resume);

    static std::string GetAnalyticsWorldId(const GameState& state);
    static std::string GetAnalyticsLevelId(const GameState& state);

    // The rating of a play: 1, 2 or the top grade 4 (never 3); MoveBar's.
    static int rating(int par, int totalMoves);
    // The level kind read at scene start; nullptr before, or for a level number the catalogue
    // does not have.
    const LevelKind* levelKind() const { return kind_; }
    // The level could not be set up (a message is shown and the player is sent back).
    bool loadFailed() const { return loadFailed_; }
    // The result screen has been opened and the result saved.
    bool resultShown() const { return resultShown_; }
    // The level is on its way out (to the menu, or anew) under its curtain.
    bool leaving() const { return leaving_; }
    float countdown() const { return countdown_; }

private:
    engine::Task minimumLoadingTime();
    engine::Task returnToMainMenu();
    // Stores a win whose closing has not reached onGameWon (the player is leaving).
    void saveWinIfDue();
    void levelLoaded();
    void startTutorial(const LevelKind& kind, std::function<void()> ready);
    engine::Ref<engine::SceneObject> levelObjectOf(const LevelKind& kind) const;
    const std::string& tutorialScriptOf(const LevelKind& kind) const;
    void startWeather(Weather weather);
    // Ends the rain and wind loops (the level is left, won or could not be loaded).
    void stopWeatherSounds();
    void ready();
    // The board, its gestures and the level's buttons (Escape's pause too) stop answering: the
    // level is won, or on its way out under the curtain.
    void stopInput();
    // The level is being left, for the menu or for itself anew: false when it already is. From
    // here on it takes no input and opens no result page.
    bool startLeaving();
    void setStarLit(engine::SceneObject* star, bool lit);
    // What start() does once the level's world is here: the music and weather, the level file
    // and its scenery.
    void build();
    // The loader goes, and the message (a text key) stays above it until OK leaves the level.
    void showLoadError(const std::string& textKey);

    View view_;
    const LevelKind* kind_ = nullptr;
    std::string explanation_;
    float countdown_ = 0.0f;
    bool loadFailed_ = false;
    bool leaving_ = false;
    bool resultShown_ = false;
    bool winSaved_ = false;
    engine::Ref<engine::SceneObject> quitQuestion_;
};

}  // namespace ferlow
