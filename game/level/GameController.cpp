/*
 * Drives one played level as a chain of callbacks beside two timed tasks. start() takes the
 * current level from the game state and waits for its world, build() initialises the level object,
 * and levelLoaded() runs the explanation, then the tutorial, then ready(), which opens the input.
 * Meanwhile minimumLoadingTime() keeps the loader up until loaderFinished is set and its countdown
 * has run out. Restart and the way to the menu pass through startLeaving(), so the level is left
 * once, and winSaved_ does the same for storing a win. Callbacks that need the controller hold a
 * Ref and test it, since they may run after the scene is gone.
 */
#include "game/level/GameController.hpp"

#include <fmt/format.h>
#include <utility>

#include "engine/analytics/Analytics.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/level/BoardCursor.hpp"
#include "game/level/Level_Completed.hpp"
#include "game/level/PinchZoomPan.hpp"
#include "game/level/PopUp_Finish_Controller.hpp"
#include "game/level/PopUp_Pause_Controller.hpp"
#include "game/level/SequencedLevelPlayer.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/DebugSwitch.hpp"
#include "game/puzzle/GameState.hpp"
#include "game/puzzle/LevelCatalogue.hpp"
#include "game/puzzle/MoveBar.hpp"
#include "game/ui/PopUp_OK_Controller.hpp"
#include "game/ui/PopUp_YesNo_Controller.hpp"
#include "game/ui/Popups.hpp"
#include "game/ui/SceneCurtain.hpp"
#include "game/ui/SceneNames.hpp"
#include "game/ui/WorldPackage.hpp"

namespace ferlow {

namespace {

bool debug() {
    return Constants::debugEnabled;
}

// Without a Service instance the text is empty, so callers need no null check of their own.
std::string localized(const std::string& key) {
    Service* s = Service::Instance();
    return s ? s->GetText(key) : std::string();
}

// The countdowns step by 0.1 in float; a small tolerance keeps them at exactly twenty steps.
constexpr float kCountdownEpsilon = 1e-4f;

}  // namespace

// --- rating and identifiers ---------------------------------------------------------------

int GameController::rating(int par, int totalMoves) {
    // Uses the same class and par as onMove(), so the stars shown during play and the stored
    // rating rest on one set of rules.
    return MoveBar(par).rating(totalMoves);
}

// A level screen without a level (it shows its error and leaves) still reports its events.
std::string GameController::GetAnalyticsWorldId(const GameState& state) {
    const std::optional<LevelId> level = state.currentLevel();
    return level ? level->analyticsWorldId() : "world-1";
}

// Falls back under the same condition as GetAnalyticsWorldId(), so an event carries either the
// real pair of ids or world-1 with level-1, not a mix.
std::string GameController::GetAnalyticsLevelId(const GameState& state) {
    const std::optional<LevelId> level = state.currentLevel();
    return level ? level->analyticsLevelId() : "level-1";
}

// The result is empty for an id outside the three cases, or when the view was given no object for
// the kind. build() takes an empty result as a load error.
engine::Ref<engine::SceneObject> GameController::levelObjectOf(const LevelKind& kind) const {
    switch (kind.id) {
        case LevelKind::Id::Roads:
            return view_.levelRoads;
        case LevelKind::Id::Pipes:
            return view_.levelPipes;
        case LevelKind::Id::Neon:
            return view_.levelNeon;
    }
    return {};
}

const std::string& GameController::tutorialScriptOf(const LevelKind& kind) const {
    switch (kind.id) {
        case LevelKind::Id::Roads:
            return view_.tutorialRoads;
        case LevelKind::Id::Pipes:
            return view_.tutorialPipes;
        case LevelKind::Id::Neon:
            return view_.tutorialNeon;
    }
    // A reference has to refer to something, so an id outside the switch gets the roads script.
    return view_.tutorialRoads;
}

// Rain and wind also start a sound, and stopWeatherSounds() has to end it under the same name; sun
// and snow have none. A weather whose object the view lacks is skipped on screen, but its sound
// still plays.
void GameController::startWeather(Weather weather) {
    switch (weather) {
        case Weather::None:
            break;
        case Weather::Rain:
            if (view_.weatherRain) view_.weatherRain->setActive(true);
            sm->PlaySFX("ambient_rain", true, 86400.0f);
            break;
        case Weather::Sun:
            if (view_.weatherSun) view_.weatherSun->setActive(true);
            break;
        case Weather::Wind:
            if (view_.weatherWind) view_.weatherWind->setActive(true);
            sm->PlaySFX("ambient_wind", true, 86400.0f);
            break;
        case Weather::Snow:
            if (view_.weatherSnow) view_.weatherSnow->setActive(true);
            break;
    }
}

// Stops both sounds whichever weather was on, so callers need not know it. The test is for calls
// before start(), when sm is still empty.
void GameController::stopWeatherSounds() {
    if (!sm) return;
    sm->StopSFX("ambient_rain");
    sm->StopSFX("ambient_wind");
}

// --- scene start --------------------------------------------------------------------------

void GameController::setView(View view) {
    view_ = std::move(view);
}

void GameController::start() {
    // The managers come first: the state below is read through pm, and build(), the restart and
    // the pause use sm without testing it.
    pm = &PersistenceManager::instance();
    sm = &SoundManager::instance();
    GameState& state = pm->getGameState();
    const std::optional<LevelId> level = state.currentLevel();

    if (view_.dramaticDialogueController) view_.dramaticDialogueController->setActive(false);
    if (view_.undoButton) view_.undoButton->setInteractable(false);
    // Ctrl+Q in a level asks first: the moves of the level in play would be lost. On the way
    // out of the level nothing is in play any more (a win is stored), so the game quits at once.
    engine::Ref<GameController> asker(this);
    // The return value tells the application whether the question took over: true holds the quit
    // until the popup is answered, false lets it go on. A controller that is already gone also
    // gives false, so a finished scene does not hold up the quit.
    engine::Application::setQuitQuestion([asker] {
        if (!asker || asker->leaving_) return false;
        asker->askToQuit();
        return true;
    });

    // Has to come before build(): the task begins by clearing loaderFinished, and clearing it
    // after levelLoaded() had set it would leave the loader up.
    startTask(minimumLoadingTime());

    // Sent before the level is known to load, so a level that then fails to load has reported a
    // start as well.
    engine::Analytics::progressionEvent(engine::ProgressionStatus::Start, GetAnalyticsWorldId(state),
                                        GetAnalyticsLevelId(state));

    // Every way into a level (the menu, the next level, a retry, the page's "?level=N", the
    // developer's --level) comes through here: the level's world must be here before its music,
    // weather and scenery start, and the loader shows until it is.
    uiEnabled = false;
    engine::Ref<GameController> self(this);
    if (auto* gestures = object().component<PinchZoomPan>()) {
        gestures->setEnabled(false);
        // The board is off for the length of a gesture, so fingers that move the view do not also
        // move blocks. activeLevelPlayer is looked up when the gesture happens, because build()
        // sets it only later.
        gestures->OnPinchZoomPanStarted.add([self] {
            if (self && self->activeLevelPlayer) self->activeLevelPlayer->disableGameInteractions();
        });
        gestures->OnPinchZoomPanEnded.add([self] {
            if (self && self->activeLevelPlayer) self->activeLevelPlayer->enableGameInteractions();
        });
    }
    // Without a level there is no world to wait for; build() is still called, because it shows the
    // error for that case.
    if (!level || worldHere(level->world())) {
        build();
        return;
    }
    // The answer may come after the player has left. Then neither the level nor the error message
    // is wanted, so the callback does nothing.
    fetchWorld(level->world(), [self](bool ok) {
        if (!self || self->leaving_) return;
        if (ok)
            self->build();
        else
            self->showLoadError("nickname_error_network_retry");
    });
}

// Without a level the strings stay empty and activeLevel stays unset, which leads to the same
// error branch as a kind that has no object.
void GameController::build() {
    const GameState& state = pm->getGameState();
    const std::optional<LevelId> level = state.currentLevel();
    if (level) sm->PlayBGM(std::string(level->worldName()), true);

    std::string fileName, sceneName, thingId, thingDirection;
    if (level) {
        const LevelRow& row = LevelCatalogue::row(*level);
        const std::string key = level->catalogueKey();
        fileName = state.getLevelFilename(key);
        sceneName = state.getLevelDecorativeSceneName(key);
        thingId = state.getLevelThing(key);
        thingDirection = state.getThingsAdditionalDirection(key);
        explanation_ = state.getExplanationResourceName(key);
        // Kept in a member because levelLoaded() needs the kind for the tutorial after this
        // function has returned.
        kind_ = row.kind;
        activeLevel = levelObjectOf(*kind_);
        startWeather(row.weather);
    }

    if (!activeLevel) {
        // A level number outside the catalogue (or a level type the scene has no object for):
        // nothing can be played, so say so and go back.
        engine::Log::error(fmt::format("Level {} has no playable entry (type '{}')", state.currentPlayLevel,
                                       kind_ ? kind_->name : std::string_view()));
        showLoadError("level_load_error");
        return;
    }
    activeLevel->setActive(true);
    activeLevelPlayer = activeLevel->component<LevelPlayer>();
    if (!activeLevelPlayer) {
        engine::Log::error("The level object '" + activeLevel->name() + "' has no level runtime");
        showLoadError("level_load_error");
        return;
    }
    // Input stays off from here until ready(), so no block can be moved while the explanation or
    // the tutorial is on screen.
    activeLevelPlayer->disableGameInteractions();
    engine::Ref<GameController> self(this);
    // Success arrives through the callback, which goes on with levelLoaded(); a false return shows
    // the error instead. kind_ is set at this point, because build() assigns activeLevel only
    // right after it.
    const bool loaded = activeLevelPlayer->Initialize(std::string(kind_->name), fileName, sceneName,
                                                      kind_->extraMoveDown, thingId, thingDirection, [self] {
                                                          if (self) self->levelLoaded();
                                                      });
    if (!loaded) showLoadError("level_load_error");
}

void GameController::showLoadError(const std::string& textKey) {
    // The loader goes once its minimum time is up; the message stays above it until OK.
    loadFailed_ = true;
    // Lets minimumLoadingTime() end once its countdown is through. loadFailed_, set just before,
    // makes it skip the preliminary animation of a level that is not there.
    loaderFinished = true;
    engine::Ref<GameController> self(this);
    openOkPopup(localized(textKey), [self](PopUp_OK_Controller&) {
        if (!self) return;
        // The weather started before the level file failed: its loops end with the level.
        self->stopWeatherSounds();
        self->closeLevelPlayer();
    });
}

void GameController::update() {
    // The spinner turns for as long as the loader shows, also after the level is ready and the
    // loader only waits out its minimum time.
    if (view_.loader && view_.loader->activeSelf() && view_.loader->childCount() > 0)
        view_.loader->child(0).transform().rotate({0.0f, 0.0f, 1.0f}, -1.0f);
    // On a desktop, Escape pauses, as the pause button does (not over another popup), unless it
    // puts back a block that the keyboard picked up.
    if (engine::Input::keyDown(engine::Key::Escape) && view_.topLevelPopupContainer && !popupShown()) {
        // cancelPick() has the first say: when it returns true the key press is used up by putting
        // the block back, and the same press does not pause too. Without a BoardCursor, Escape
        // goes straight to onPause(), which still checks uiEnabled.
        auto* cursor = object().component<BoardCursor>();
        if (!(cursor && cursor->cancelPick())) onPause();
    }
}

// --- loading ------------------------------------------------------------------------------

engine::Task GameController::minimumLoadingTime() {
    if (view_.loader) view_.loader->setActive(true);
    loaderFinished = false;
    // Steps of 0.1 from 2.0 make twenty waits. A level ready after five of them still keeps the
    // loader until the twentieth; one that needs fifty has the countdown well below zero by then,
    // and the loader goes at the next check.
    countdown_ = 2.0f;
    while (true) {
        if (loaderFinished && countdown_ <= kCountdownEpsilon) {
            if (view_.loader) view_.loader->setActive(false);
            SceneCurtain::lift();
            // The animation waits for this point so that it does not run behind the loader. The
            // cast gives null for a level player of another type, which then simply starts without
            // one.
            if (!loadFailed_)
                if (auto* seq = dynamic_cast<SequencedLevelPlayer*>(activeLevelPlayer.get()))
                    seq->startPreliminaryAnimation();
            co_return;
        }
        co_await engine::wait(0.1);
        countdown_ -= 0.1f;
    }
}

void GameController::levelLoaded() {
    setStarLit(view_.star1.get(), true);
    setStarLit(view_.star2.get(), true);
    setStarLit(view_.star3.get(), true);

    const MoveBar bar(activeLevelPlayer ? activeLevelPlayer->expectedMoves : 0);
    // This is the length of the bar, not the par that activeLevelPlayer->expectedMoves holds,
    // although the names are the same.
    expectedMoves = bar.length();
    // The full width has to be read here, before the first move, because onMove() resizes this
    // same mask.
    const float width = view_.sliderFillMask ? view_.sliderFillMask->sizeDelta.x : 0.0f;
    // A mask 600 wide with a bar of 12 moves gives 50 per move, so a star due at move 8 would
    // stand at x = 400. The division relies on the bar's length being above zero, also for a par
    // of 0.
    oneMoveFillwidth = width / static_cast<float>(expectedMoves);
    auto placeStar = [](engine::SceneObject* star, float x) {
        if (!star) return;
        if (auto* rt = star->component<engine::RectTransform>()) rt->anchoredPosition = {x, 0.0f};
    };
    placeStar(view_.star1.get(), 0.0f);
    placeStar(view_.star2.get(), static_cast<float>(MoveBar::secondStarAt()) * oneMoveFillwidth);
    placeStar(view_.star3.get(), static_cast<float>(bar.thirdStarAt()) * oneMoveFillwidth);

    engine::Ref<GameController> self(this);
    // Shared by both paths: the explanation calls it when it ends, and it is called directly when
    // there is no explanation to show.
    auto next = [self] {
        if (self)
            self->startTutorial(*self->kind_, [self] {
                if (self) self->ready();
            });
    };
    bool started = false;
    // The explanation is optional. If its text is missing or empty, or there is no dialogue
    // object, started stays false and the tutorial follows at once.
    if (auto script = engine::Resources::loadText(explanation_);
        script && !script->empty() && view_.dramaticDialogueController) {
        view_.dramaticDialogueController->setActive(true);
        if (auto* host = view_.dramaticDialogueController->component<DramaticDialogueSystem>()) {
            host->RunScript(*script, next, explanation_);
            started = true;
        } else {
            // No script will run on this object, so nothing would close it later; it is hidden
            // again and next() is called below.
            view_.dramaticDialogueController->setActive(false);
        }
    }
    if (!started) next();
    // Set while a dialogue may still be on screen: the loader waits for the level, not for the
    // player to finish reading.
    loaderFinished = true;
}

void GameController::startTutorial(const LevelKind& kind, std::function<void()> whenDone) {
    GameState& state = pm->getGameState();
    // kind.tutorialSeen points to a member of GameState, so the flag that belongs to this kind is
    // read here and set below without another switch.
    bool* seen = &(state.*kind.tutorialSeen);
    const std::string* script = &tutorialScriptOf(kind);
    const std::string type(kind.name);
    if (*seen) {
        whenDone();
        return;
    }
    // Loaded only for a tutorial that is still due. Each way out of this function leads to
    // whenDone, either at once or through the script's end, because play would otherwise never
    // open.
    auto text = engine::Resources::loadText(*script);
    auto* host = view_.dramaticDialogueController
                     ? view_.dramaticDialogueController->component<DramaticDialogueSystem>()
                     : nullptr;
    if (!text || text->empty() || !host) {
        // Without its script the tutorial cannot be shown: play starts, and it stays due.
        engine::Log::error("Tutorial script '" + *script + "' is missing");
        whenDone();
        return;
    }
    view_.dramaticDialogueController->setActive(true);
    host->RunScript(
        *text,
        [type, whenDone] {
            engine::Analytics::designEvent("tutorial:finish:" + type);
            whenDone();
        },
        *script);
    *seen = true;
    // Saved when the tutorial starts, not when it ends, so a player who leaves halfway does not
    // get it again.
    pm->Synchronize();
    engine::Analytics::designEvent("tutorial:start:" + type);
}

// The last link of the chain that levelLoaded() starts. The timer is started only here, so loading
// and reading come before it.
void GameController::ready() {
    if (!activeLevelPlayer) return;
    activeLevelPlayer->enableGameInteractions();
    activeLevelPlayer->StartTimer();
    if (auto* gestures = object().component<PinchZoomPan>()) gestures->setEnabled(true);
    uiEnabled = true;
}

// --- play ---------------------------------------------------------------------------------

void GameController::setStarLit(engine::SceneObject* star, bool lit) {
    if (!star) return;
    if (auto* toggle = star->componentInChildren<engine::Toggle>(true)) toggle->setIsOn(lit);
}

void GameController::onMove(int movesSoFar) {
    // The par is read again from the level player because the expectedMoves member holds the bar's
    // length instead.
    const int par = activeLevelPlayer ? activeLevelPlayer->expectedMoves : 0;
    const MoveBar bar(par);
    const int remaining = bar.left(movesSoFar);
    const float fill = view_.sliderFillMask ? view_.sliderFillMask->sizeDelta.x : 0.0f;
    if (debug())
        engine::Log::info(
            fmt::format("Moves So Far: {}  Expected ({}): {}   Position: {}    onemove: {}   fillwidth: {}",
                        movesSoFar, par, expectedMoves, remaining, oneMoveFillwidth, fill));
    if (sm) sm->PlaySFX("item_move");
    // This is the number of stars to light, tested against 2 and 3, and is not the same scale as
    // rating(), whose top grade is 4.
    const int lit = bar.stars(movesSoFar);
    // Stays lit however many moves are made, because the lowest rating is 1.
    setStarLit(view_.star1.get(), true);
    setStarLit(view_.star2.get(), lit >= 2);
    setStarLit(view_.star3.get(), lit >= 3);
    // The mask shrinks with the moves left: at 50 per move and 9 remaining it is 450 wide. The
    // height is fixed at 100.
    if (view_.sliderFillMask)
        view_.sliderFillMask->setSize({oneMoveFillwidth * static_cast<float>(remaining), 100.0f});
    if (view_.undoButton) view_.undoButton->setInteractable(true);
}

void GameController::onUndoMove() {
    if (!uiEnabled) return;
    if (activeLevelPlayer) activeLevelPlayer->undoMove();
    // Comes after undoMove(), so the button ends up off even if the undo itself leads to onMove(),
    // which switches it on. The player needs a new move before the next undo.
    if (view_.undoButton) view_.undoButton->setInteractable(false);
    if (sm) sm->PlaySFX("undo");
}

void GameController::onRestartLevel() {
    // uiEnabled is false until ready() and again after a win, so the button does nothing while the
    // level loads or closes.
    if (!uiEnabled) return;
    sm->PlaySFX("menu_window_open");
    engine::Ref<GameController> self(this);
    openYesNoPopup(
        localized("restart_popup"),
        [self](PopUp_YesNo_Controller&) {
            // A false from startLeaving() means the level is already on its way out; stopping here
            // avoids a second fail event and a second scene load.
            if (!self || !self->startLeaving()) return;
            const GameState& state = self->pm->getGameState();
            engine::Analytics::progressionEvent(engine::ProgressionStatus::Fail, GetAnalyticsWorldId(state),
                                                GetAnalyticsLevelId(state));
            self->sm->PlaySFX("level_restart");
            // currentPlayLevel is left as it is, unlike in closeLevelPlayer(), so start() in the
            // new scene picks the same level again.
            SceneCurtain::drop(
                [] { engine::SceneManager::instance().loadSceneAsync(Constants::SCENE_NAME_LEVEL_PLAYER); });
        },
        [self](PopUp_YesNo_Controller&) {
            if (self) self->sm->PlaySFX("menu_window_close");
        });
}

// Does not test uiEnabled, so the question can also come up while the level loads or after it is
// won.
void GameController::askToQuit() {
    // Relies on the Ref testing false once the popup's object is gone; after that the question can
    // be asked anew.
    if (quitQuestion_) return;  // already on screen
    auto* popup = Popups::open<PopUp_YesNo_Controller>(
        view_.PopupYesNoPrototype, view_.topLevelPopupContainer.get(), localized("quit_game_popup"),
        [](PopUp_YesNo_Controller&) {
            if (auto* app = engine::Application::current()) app->quit(0);
        },
        [](PopUp_YesNo_Controller&) {});
    if (popup) quitQuestion_ = &popup->object();
}

void GameController::onPause() {
    if (!uiEnabled) return;
    sm->PlaySFX("menu_window_open");
    engine::Ref<GameController> self(this);
    openPausePopup(
        [self](PopUp_Pause_Controller&) {
            if (!self) return;
            const GameState& state = self->pm->getGameState();
            // The event has to go out before closeLevelPlayer(), which sets currentPlayLevel to
            // -1; after that the ids would be the fallback pair.
            engine::Analytics::progressionEvent(engine::ProgressionStatus::Fail, GetAnalyticsWorldId(state),
                                                GetAnalyticsLevelId(state));
            self->sm->PlaySFX("menu_window_close");
            self->stopWeatherSounds();
            self->closeLevelPlayer();
        },
        [self](PopUp_Pause_Controller&) {
            if (self) self->sm->PlaySFX("menu_window_close");
        });
}

// --- the end of the level -----------------------------------------------------------------

void GameController::onGameWonInitiated() {
    // Only shuts the input, so the move count cannot grow any more. The win is stored later by
    // onGameWon(), or by saveWinIfDue() if the player leaves first.
    stopInput();
}

bool GameController::startLeaving() {
    if (leaving_) return false;
    leaving_ = true;
    stopInput();
    return true;
}

// Takes back what ready() switched on, apart from the timer.
void GameController::stopInput() {
    if (activeLevelPlayer) activeLevelPlayer->disableGameInteractions();
    if (auto* gestures = object().component<PinchZoomPan>()) gestures->setEnabled(false);
    uiEnabled = false;
}

// Popups are opened with this container as their parent, so a child in it means that one is
// showing.
bool GameController::popupShown() const {
    return view_.topLevelPopupContainer && view_.topLevelPopupContainer->childCount() > 0;
}

void GameController::saveWinIfDue() {
    // Both callers set leaving_ beforehand, so the onGameWon() called from here stores the win and
    // returns before the result page.
    if (activeLevelPlayer && activeLevelPlayer->won() && !winSaved_)
        onGameWon(activeLevelPlayer->session.userMoves, activeLevelPlayer->session.timer);
}

void GameController::onApplicationQuit() {
    // The game closes, maybe during the closing sequence (Ctrl+Q answered yes, the window
    // closed): a win is stored, and no result page is opened on the way out.
    leaving_ = true;
    // pm is empty if the game quits before start() has run; there is no win to store then, and
    // onGameWon() could not work without it.
    if (pm) saveWinIfDue();
}

void GameController::runLevelCompleted() {
    if (view_.LevelCompleted) view_.LevelCompleted->Run();
}

void GameController::onGameWon(int totalMoves, float time) {
    // Once: the closing may have been cut short by the player leaving, which stored the win.
    if (winSaved_) return;
    winSaved_ = true;
    stopWeatherSounds();
    const int par = activeLevelPlayer ? activeLevelPlayer->expectedMoves : 0;
    if (debug())
        engine::Log::info(
            fmt::format("Finish with totalMoves: {}  Expected ({}): {}", totalMoves, par, expectedMoves));
    sm->PlaySFX("level_end");

    const int stars = rating(par, totalMoves);
    GameState& state = pm->getGameState();
    engine::Analytics::progressionEvent(engine::ProgressionStatus::Complete, GetAnalyticsWorldId(state),
                                        GetAnalyticsLevelId(state), "stars" + std::to_string(stars),
                                        totalMoves);

    if (const std::optional<LevelId> level = state.currentLevel()) {
        // Stars are stored under key(), while build() looks up the level's files under
        // catalogueKey(); the two must not be mixed up.
        const std::string key = level->key();
        // A weaker replay keeps the better result: with 4 stored, a play rated 2 changes nothing,
        // while a stored 2 gives way to a 4.
        if (state.getLevelStars(key) < stars) state.setLevelStars(key, stars);
        // The score is worked out from the stars just stored; one save keeps both.
        state.SetLevelScores(time);
        pm->Synchronize();
    } else {
        engine::Log::error(
            fmt::format("Level {} was won but is not a level; nothing stored", state.currentPlayLevel));
    }

    // The result has already been saved on the device, so an unregistered player or a missing
    // network only skips the update of the service.
    if (state.IsRegistered && engine::Device::isNetworkReachable())
        pm->BackendService().UpdatePlayer(
            state.Player,
            [](Player stored) {
                // A secret the service issues now (a player registered before secrets) is the
                // device's only proof of itself: it is kept at once.
                PersistenceManager& persistence = PersistenceManager::instance();
                // Reached through the singleton and not through a captured controller, because the
                // answer may arrive after the level scene is gone.
                Player& own = persistence.getGameState().Player;
                // An empty secret in the answer must not wipe the one held here, and an equal one
                // needs no save.
                if (stored.Secret.empty() || stored.Secret == own.Secret) return;
                own.Secret = stored.Secret;
                persistence.Synchronize();
            },
            [](const std::string& message) { engine::Log::error("UpdatePlayer error: " + message); });

    if (leaving_) return;  // on the way out: no result page
    if (view_.PopupFinish) {
        view_.PopupFinish->setActive(true);
        if (auto* finish = view_.PopupFinish->component<PopUp_Finish_Controller>()) {
            if (!state.IsBonusLevel())
                finish->onOpenFinish();
            else
                finish->onStep2();
        }
    }
    resultShown_ = true;
}

void GameController::closeLevelPlayer() {
    if (!startLeaving()) return;
    saveWinIfDue();
    // Must follow saveWinIfDue(): onGameWon() finds the level through the game state, and with -1
    // there would be none to store the win under.
    if (pm) pm->getGameState().currentPlayLevel = -1;
    startTask(returnToMainMenu());
}

engine::Task GameController::returnToMainMenu() {
    // The board fades out into the loader; the menu waits out its loading time meanwhile, so the
    // fade costs the player nothing.
    SceneCurtain::drop([loader = view_.loader] {
        // The lambda has its own copy of the loader's Ref, so it does not depend on the
        // controller.
        if (loader) loader->setActive(true);
    });
    auto& scenes = engine::SceneManager::instance();
    if (scenes.buildIndexOf(Constants::SCENE_NAME_MAIN_MENU) < 0) {
        // A build without the menus (the developer's level entry): leaving the level ends the run.
        engine::Log::info("No main menu in this build: leaving the level quits");
        co_await engine::nextFrame();
        if (auto* app = engine::Application::current()) app->quit(0);
        co_return;
    }
    loading = scenes.loadSceneAsync(Constants::SCENE_NAME_MAIN_MENU);
    // Holds the menu back so that it does not replace the level before the loop below allows it.
    if (loading) loading->allowSceneActivation = false;
    countdown_ = 2.0f;
    while (loading) {
        // Both conditions must hold: a menu that has loaded after five steps still waits until the
        // twentieth, and a slow one is waited for beyond that.
        if (loading->progress() >= 0.88f && countdown_ <= kCountdownEpsilon) {
            loading->allowSceneActivation = true;
            co_return;
        }
        co_await engine::wait(0.1);
        countdown_ -= 0.1f;
    }
}

// --- popups -------------------------------------------------------------------------------

void GameController::openYesNoPopup(const std::string& text, YesNoCallback yes, YesNoCallback no) {
    // The popup has to go into this container, because popupShown() looks only there.
    Popups::open<PopUp_YesNo_Controller>(view_.PopupYesNoPrototype, view_.topLevelPopupContainer.get(), text,
                                         std::move(yes), std::move(no));
}

void GameController::openOkPopup(const std::string& text, OkCallback ok) {
    Popups::open<PopUp_OK_Controller>(view_.PopupOkPrototype, view_.topLevelPopupContainer.get(), text,
                                      std::move(ok));
}

void GameController::openPausePopup(PauseCallback quit, PauseCallback resume) {
    Popups::open<PopUp_Pause_Controller>(view_.PopupPausePrototype, view_.topLevelPopupContainer.get(),
                                         std::move(quit), std::move(resume));
}

}  // namespace ferlow
