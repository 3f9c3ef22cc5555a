/*
 * Runs the splash: it picks the next scene, loads it in the background and holds it back until the
 * player presses play. start() fetches the shared services that the other methods rely on, then
 * chooseNextScene() decides from saved flags or a backend lookup and passes a name to load().
 * loadingTask() swaps the loader for the play button when the scene is ready, and leave() finally
 * lets the scene activate, after the intro popup and the fade if there are any.
 */
#include "game/splash/SplashController.hpp"

#include "engine/analytics/Analytics.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/device/Device.hpp"
#include "engine/ui/Button.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/menu/Popup_intro.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/ui/FadeAlpha.hpp"
#include "game/ui/SceneNames.hpp"

namespace ferlow {

namespace {

// The countdown steps by 0.1 in float; a small tolerance keeps it at exactly twenty steps.
constexpr float kCountdownEpsilon = 1e-4f;
constexpr float kReadyProgress = 0.88f;

}  // namespace

void SplashController::start() {
    pm = &PersistenceManager::instance();
    gs = &pm->getGameState();
    backendService = &pm->BackendService();
    sm = &SoundManager::instance();

    if (!gs->soundActive) sm->setMuteSFX(true);
    if (!gs->musicActive) sm->setMuteBGM(true);

    if (playButton) playButton->setActive(false);
    if (loader) loader->setActive(true);

    engine::Analytics::initialize();
    chooseNextScene();
}

void SplashController::chooseNextScene() {
    // Saved flags come first, so a known player reaches the menu without any network request.
    if (gs->IsRegistered || gs->NicknameTutorialSeen) {
        load(Constants::SCENE_NAME_MAIN_MENU);
        return;
    }
    if (!engine::Device::isNetworkReachable()) {
        engine::Log::error("Internet not available");
        load(Constants::SCENE_NICKNAME);
        return;
    }
    engine::Ref<SplashController> self(this);
    backendService->GetPlayer(
        engine::Device::uniqueIdentifier(),
        [self](std::optional<Player> player) {
            // The reply can arrive after this controller is gone, so the Ref is tested before use.
            if (!self) return;
            if (!player) {
                self->load(Constants::SCENE_NICKNAME);
                return;
            }
            self->gs->IsRegistered = true;
            self->gs->Player.adopt(*player);
            self->pm->Synchronize();
            self->load(Constants::SCENE_NAME_MAIN_MENU);
        },
        [self](const std::string& message) {
            engine::Log::error("GetPlayer error: " + message);
            if (self) self->load(Constants::SCENE_NICKNAME);
        });
}

void SplashController::load(const std::string& scene) {
    nextScene_ = scene;
    startTask(loadingTask(scene));
}

// Takes the name by value: the coroutine outlives the call to load(), and a reference could dangle
// after the first wait.
engine::Task SplashController::loadingTask(std::string scene) {
    loading = engine::SceneManager::instance().loadSceneAsync(scene);
    if (!loading) {
        // Not in this build (the error line is the scene manager's): the menu is the way on.
        engine::Log::error("The scene '" + scene + "' cannot be loaded; going to the main menu");
        nextScene_ = Constants::SCENE_NAME_MAIN_MENU;
        loading = engine::SceneManager::instance().loadSceneAsync(nextScene_);
        if (!loading) co_return;
    }
    loading->allowSceneActivation = false;
    float countdown = 2.0f;
    // Both conditions must hold: a quick load still waits out the two seconds, and a slow one
    // keeps looping while the countdown runs below zero.
    while (!(loading->progress() >= kReadyProgress && countdown <= kCountdownEpsilon)) {
        co_await engine::wait(0.1);
        countdown -= 0.1f;
    }
    if (playButton) playButton->setActive(true);
    if (loader) loader->setActive(false);
}

void SplashController::update() {
    if (!loader || loader->childCount() == 0) return;
    engine::Transform& spinner = loader->child(0).transform();
    spinner.setLocalRotation(spinner.localRotation() * engine::Transform::euler({0.0f, 0.0f, -1.0f}));
}

void SplashController::onButtonPlayClick() {
    if (playButton)
        if (auto* button = playButton->componentInChildren<engine::Button>(true)) {
            // A second press ends here, so the popup or the fade is not started twice.
            if (!button->interactable) return;
            button->setInteractable(false);
        }
    if (gs->korvelInfoSeen || !popupIntro) {
        leave();
        return;
    }
    engine::Ref<SplashController> self(this);
    popupIntro->setOnclose([self] {
        if (self) self->leave();
    });
    if (popupIntro->popup) popupIntro->popup->setActive(true);
    // Marked and saved as the popup opens, not when it closes; later launches go straight to
    // leave().
    gs->korvelInfoSeen = true;
    pm->Synchronize();
}

void SplashController::leave() {
    engine::Ref<SplashController> self(this);
    // Handed to the fade as its callback, or run at once when there is no fade.
    auto activate = [self] {
        if (self && self->loading) self->loading->allowSceneActivation = true;
    };
    if (!fadeToBlack) {
        activate();
        return;
    }
    fadeToBlack->alphaFrom = 0.0f;
    fadeToBlack->alphaTo = 1.0f;
    fadeToBlack->Go(activate);
}

}  // namespace ferlow
