/*
 * Starts a real level scene on the headless app and drives it frame by frame through queued input.
 * The constructor fills process-wide singletons (build list, language service, progress record)
 * before the app starts, since the scene is built from them. Tests then normally wait for play to
 * open before using the player or sending moves. Each input helper queues its events and steps the
 * app, so its effects can be checked on return. The destructor stops the app and then judges the
 * captured log.
 */
#include "LevelScreenHarness.hpp"

#include <gtest/gtest.h>

#include "DialoguePace.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Settings.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/tween/Tween.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/level/LevelBlocks.hpp"
#include "game/level/LevelPlayerScene.hpp"
#include "game/level/scenery/DecorativeScenes.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/ui/SceneNames.hpp"

namespace ferlow::testing {

LevelScreenHarness::LevelScreenHarness(int level, LevelOptions options) {
    app_ = std::make_unique<engine::HeadlessApp>(options.screen);
    engine::Log::setEnabled(false);
    // No rankings service runs beside the tests: the game's own offline one answers.
    engine::Settings::set("backend", "offline");
    auto& scenes = engine::SceneManager::instance();
    // The scene manager outlives a harness, so scenes listed by an earlier one are dropped first;
    // the level scene must be added before the decorative ones.
    scenes.clearBuildList();
    scenes.addToBuildList(Constants::SCENE_NAME_LEVEL_PLAYER, LevelPlayerScene::build);
    registerDecorativeScenes();
    // The service also survives from test to test, perhaps left in French or Italian, so an
    // existing one is set back to English.
    if (!Service::IsInstantiated())
        Service::CreateInstance("en");
    else
        Service::Instance()->ChangeLanguage("en");
    GameState& gs = PersistenceManager::instance().getGameState();
    gs.currentPlayLevel = level;
    if (options.tutorialsSeen)
        gs.tutorialGameRoadsSeen = gs.tutorialGamePipesSeen = gs.tutorialGameNeonSeen = true;
    // Runs after the defaults, so it can override the level and the tutorial flags, and before the
    // start that reads them.
    if (options.prepare) options.prepare(gs);
    SoundManager::instance();
    lockstep_ = std::make_unique<DialogueLockstep>();
    app_->start();
    // The dialogue stage can only be found once the start has built the scene.
    if (auto* stage = controller().view().dramaticDialogueController.get())
        if (auto* host = stage->component<DramaticDialogueSystem>()) quickenDialogue(*host);
}

LevelScreenHarness::~LevelScreenHarness() {
    // Reset by hand so that the app goes while the lockstep still exists; members alone would be
    // destroyed in the reverse order. Error lines logged during the shutdown are then checked too.
    app_.reset();
    expectNoErrorLines(log, allowedErrors_);
    engine::SceneManager::instance().clearBuildList();
}

GameController& LevelScreenHarness::controller() {
    return *engine::SceneObject::find(GameController::OBJECT_NAME)->component<GameController>();
}

// Call only once the level is built: while its package is awaited, activeLevelPlayer is empty.
SequencedLevelPlayer& LevelScreenHarness::player() {
    return *dynamic_cast<SequencedLevelPlayer*>(controller().activeLevelPlayer.get());
}

GameState& LevelScreenHarness::state() {
    return PersistenceManager::instance().getGameState();
}

bool LevelScreenHarness::runUntilPlayable(int maxFrames) {
    auto& autoplayObject = engine::SceneObject::create("Dialogue Presser");
    // With playMoves off it presses through the dialogues but leaves the board untouched.
    autoplayObject.addComponent<LevelAutoplay>().playMoves = false;
    bool ok = app_->runUntil(
        [&] {
            return controller().uiEnabled &&
                   !(controller().view().loader && controller().view().loader->activeSelf());
        },
        maxFrames);
    engine::SceneObject::destroy(autoplayObject);
    app_->step();
    return ok;
}

bool LevelScreenHarness::autoplay(int maxFrames) {
    auto& o = engine::SceneObject::create("Autoplay");
    auto& play = o.addComponent<LevelAutoplay>();
    bool failed = false;
    play.onFailed = [&failed](const std::string&) { failed = true; };
    engine::Ref<LevelAutoplay> ref(&play);
    bool ok = app_->runUntil([&] { return failed || (ref && ref->finished()); }, maxFrames);
    // A failed move also ends the wait, giving ok = true, so ok alone does not mean success.
    return ok && !failed;
}

glm::vec2 LevelScreenHarness::blockOnScreen(int x, int y) {
    return *LevelAutoplay::screenPositionOf(player(), {false, x, y});
}

void LevelScreenHarness::tapUi(const std::string& path) {
    engine::SceneObject* o = findPath(path);
    // A failed assertion leaves only this function; the calling test runs on.
    ASSERT_NE(o, nullptr) << path;
    auto at = LevelAutoplay::screenPositionOfUi(*o);
    ASSERT_TRUE(at.has_value()) << path;
    app_->tap(*at);
}

bool LevelScreenHarness::finishDialogues(int maxFrames) {
    auto& o = engine::SceneObject::create("Dialogue Presser");
    o.addComponent<LevelAutoplay>().playMoves = false;
    auto* stage = controller().view().dramaticDialogueController.get();
    bool ok = app_->runUntil([&] { return !stage->activeSelf(); }, maxFrames);
    engine::SceneObject::destroy(o);
    app_->step();
    return ok;
}

void LevelScreenHarness::press(glm::vec2 at) {
    engine::Input::queueTouch(0, engine::TouchPhase::Began, at);
    engine::Input::queuePointer(at, true);
    app_->step();
}

void LevelScreenHarness::moveFingerTo(glm::vec2 at) {
    engine::Input::queueTouch(0, engine::TouchPhase::Moved, at);
    engine::Input::queuePointerMove(at);
    app_->step();
}

void LevelScreenHarness::release(glm::vec2 at) {
    engine::Input::queueTouch(0, engine::TouchPhase::Ended, at);
    engine::Input::queuePointer(at, false);
    app_->step();
}

void LevelScreenHarness::drag(glm::vec2 from, glm::vec2 to, int steps) {
    press(from);
    // The last step lands exactly on the target: x from 100 to 500 in 8 steps visits 150, 200 and
    // so on up to 500.
    for (int i = 1; i <= steps; ++i)
        moveFingerTo(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps)));
}

void LevelScreenHarness::pinch(float fromDistance, float toDistance) {
    // The middle of the default 1080x1920 screen; a pinch from 600 to 100 moves the fingers from x
    // 240 and 840 to 490 and 590.
    const glm::vec2 c(540.0f, 960.0f);
    const glm::vec2 a(fromDistance * 0.5f, 0.0f), b(toDistance * 0.5f, 0.0f);
    engine::Input::queueTouch(20, engine::TouchPhase::Began, c - a);
    engine::Input::queueTouch(21, engine::TouchPhase::Began, c + a);
    app_->step();
    engine::Input::queueTouch(20, engine::TouchPhase::Moved, c - b);
    engine::Input::queueTouch(21, engine::TouchPhase::Moved, c + b);
    app_->step();
    engine::Input::queueTouch(20, engine::TouchPhase::Ended, c - b);
    engine::Input::queueTouch(21, engine::TouchPhase::Ended, c + b);
    app_->step(2);
}

void LevelScreenHarness::zoomOut() {
    app_->runUntil([&] { return !engine::Tween::isTweening(player().object()); });
    pinch(600.0f, 100.0f);
}

}  // namespace ferlow::testing
