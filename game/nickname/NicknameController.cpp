#include "game/nickname/NicknameController.hpp"

#include <regex>

#include "engine/analytics/Analytics.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/device/Device.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/localization/Message.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/ui/FadeAlpha.hpp"
#include "game/ui/MessageColors.hpp"
#include "game/ui/PopUp_OK_Controller.hpp"
#include "game/ui/PopUp_YesNo_Controller.hpp"
#include "game/ui/Popups.hpp"
#include "game/ui/SceneNames.hpp"
#include "wire/BackendRecords.hpp"

namespace ferlow {
namespace {

std::string localized(const std::string& key) {
    Service* service = Service::Instance();
    return service ? service->GetText(key) : key;
}

}  // namespace

void NicknameController::awake() {
    PersistenceManager& pm = PersistenceManager::instance();
    persistanceManager = engine::Ref<PersistenceManager>(&pm);
    backendService = &pm.BackendService();
    gameState = &pm.getGameState();
    soundManager = &SoundManager::instance();
}

void NicknameController::start() {
    soundManager->PlayBGM("menu", true);
    if (dramaticDialogueController) dramaticDialogueController->setActive(false);
    showBusy(false);

    sceneLoader = engine::SceneManager::instance().loadSceneAsync(Constants::SCENE_NAME_MAIN_MENU);
    if (sceneLoader) sceneLoader->allowSceneActivation = false;

    if (FadeAlpha* fader = blackFader.get()) {
        fader->alphaFrom = 1.0f;
        fader->alphaTo = 0.0f;
        fader->object().setActive(true);
        engine::Ref<FadeAlpha> curtain = blackFader;
        fader->Go([curtain] {
            if (curtain) curtain->object().setActive(false);
        });
    }
    HideError();
    startTutorial();
}

void NicknameController::startTutorial() {
    if (gameState->NicknameTutorialSeen) return;
    const std::string& path =
        gameState->IsNewPlayer() ? newPlayerNicknameTutorial : oldPlayerNicknameTutorial;
    auto* host = dramaticDialogueController ? dramaticDialogueController->component<DramaticDialogueSystem>()
                                            : nullptr;
    auto script = engine::Resources::loadText(path);
    if (!host || !script || script->empty()) {
        // Without its script the tutorial cannot be shown; it stays due for the next visit.
        engine::Log::error("Nickname tutorial script '" + path + "' is missing");
        return;
    }
    dramaticDialogueController->setActive(true);
    host->RunScript(
        *script, [] { engine::Analytics::designEvent("tutorial:finish:nickname"); }, path);
    gameState->NicknameTutorialSeen = true;
    persistanceManager->Synchronize();
    engine::Analytics::designEvent("tutorial:start:nickname");
}

void NicknameController::update() {
    // One degree clockwise per frame, tied to frames like every busy indicator of the game.
    if (engine::SceneObject* loader = confirmButtonLoader.get();
        loader && loader->activeSelf() && loader->childCount() > 0)
        loader->child(0).transform().rotate({0.0f, 0.0f, 1.0f}, -1.0f);
}

bool NicknameController::isAlphanumeric(const std::string& text) const {
    return std::regex_match(text, std::regex(alphanumericRegex));
}

void NicknameController::showBusy(bool busy) {
    if (confirmButtonLoader) confirmButtonLoader->setActive(busy);
    if (engine::Button* button = confirmButton.get()) button->object().setActive(!busy);
}

void NicknameController::OnConfirmButtonClick() {
    if (leaving_) return;
    soundManager->PlaySFX("menu_window_open");
    const std::string nickname = nicknameInputField ? nicknameInputField->text() : std::string();
    if (nickname.empty()) {
        ShowError(localized("nickname_subtitle"), Constants::InfoColor);
        return;
    }
    if (!isAlphanumeric(nickname)) {
        ShowError(localized("nickname_error_alpha"), Constants::ErrorColor);
        return;
    }
    if (!engine::Device::isNetworkReachable()) {
        ShowError(localized("nickname_error_network_retry"), Constants::ErrorColor);
        return;
    }
    HideError();
    showBusy(true);
    // A registered player is here because the service no longer takes their nickname (the
    // rankings offered this screen): the device is known, only the name changes.
    if (gameState->IsRegistered) {
        checkNickname(nickname);
        return;
    }
    engine::Ref<NicknameController> self = ref<NicknameController>();
    backendService->GetPlayer(
        engine::Device::uniqueIdentifier(),
        [self, nickname](std::optional<Player> player) {
            if (!self || self->leaving_) return;
            if (player)
                self->onPlayerFound(*player);
            else
                self->checkNickname(nickname);
        },
        [self](const std::string& message) {
            if (self && !self->leaving_) self->onBackendFailed("GetPlayer", message);
        });
}

void NicknameController::checkNickname(const std::string& nickname) {
    engine::Ref<NicknameController> self = ref<NicknameController>();
    backendService->ValidateNickname(
        nickname,
        [self, nickname](bool admitted, const std::string& reason) {
            if (self && !self->leaving_) self->onNicknameChecked(nickname, admitted, reason);
        },
        [self](const std::string& message) {
            if (self && !self->leaving_) self->onBackendFailed("ValidateNickname", message);
        });
}

std::string NicknameController::refusalMessage(const std::string& reason) {
    // The service says why; a service that does not gets the general words.
    if (reason == RefusalReason::Taken) return localized("nickname_error_taken");
    if (reason == RefusalReason::Length) return localized("nickname_error_length");
    if (reason == RefusalReason::NotAllowed) return localized("nickname_error_not_allowed");
    if (reason == RefusalReason::Characters) return localized("nickname_error_alpha");
    return localized("nickname_error_not_admitted");
}

void NicknameController::onPlayerFound(const Player& player) {
    // The service knows this device: it is registered under the service's nickname, whatever
    // was typed. The busy indicator stays until the screen goes.
    engine::Log::info("Player already registered as " + player.Nickname);
    HideError();
    gameState->IsRegistered = true;
    gameState->Player.adopt(player);
    persistanceManager->Synchronize();
    engine::Ref<NicknameController> self = ref<NicknameController>();
    OpenPlayerFoundPopup(Message::Format(localized("player_found"), {player.Nickname}),
                         [self](PopUp_OK_Controller&) {
                             if (!self) return;
                             self->soundManager->PlaySFX("menu_window_open");
                             self->LoadNextScene();
                         });
}

void NicknameController::onNicknameChecked(const std::string& nickname, bool admitted,
                                           const std::string& reason) {
    showBusy(false);
    if (!admitted) {
        ShowError(refusalMessage(reason), Constants::ErrorColor);
        return;
    }
    engine::Ref<NicknameController> self = ref<NicknameController>();
    OpenConfirmationModal(
        localized("confirm_popup"),
        [self, nickname](PopUp_YesNo_Controller&) {
            if (!self || self->leaving_) return;
            self->soundManager->PlaySFX("menu_window_open");
            self->claim(nickname);
        },
        [self](PopUp_YesNo_Controller&) {
            if (self) self->soundManager->PlaySFX("menu_window_close");
        });
}

void NicknameController::claim(const std::string& nickname) {
    // The name is the player's only once the service has stored it: another device may have
    // taken it since it was checked. The claim carries the player's current score (0 for a new
    // player) and the device's secret, if it has one.
    showBusy(true);
    Player claimed = gameState->Player;
    claimed.DeviceId = engine::Device::uniqueIdentifier();
    claimed.Nickname = nickname;
    engine::Ref<NicknameController> self = ref<NicknameController>();
    backendService->UpdatePlayer(
        claimed,
        [self, nickname](Player stored) {
            // The name the service stored, even if the field was edited while it answered. The
            // record keeps it even when the player skipped (or the screen went) meanwhile: the
            // service now holds this device under it, and the secret it issued comes only in
            // this answer; without it no later score of this device would be taken.
            engine::Log::info("Nickname confirmed: " + nickname);
            PersistenceManager& persistence = PersistenceManager::instance();
            persistence.getGameState().IsRegistered = true;
            persistence.getGameState().Player = stored;
            persistence.Synchronize();
            if (self && !self->leaving_) self->LoadNextScene();
        },
        [self](const BackendFailure& failure) {
            if (!self || self->leaving_) return;
            if (failure.status == 409) {
                // Taken meanwhile, or refused: the player stays on the field and picks again.
                engine::Log::info("UpdatePlayer refused the nickname: " + failure.message);
                self->showBusy(false);
                self->ShowError(self->refusalMessage(failure.reason), Constants::ErrorColor);
                return;
            }
            self->onBackendFailed("UpdatePlayer", failure.message);
        });
}

void NicknameController::onBackendFailed(const std::string& call, const std::string& message) {
    engine::Log::error(call + " error: " + message);
    showBusy(false);
    ShowError(localized("nickname_error_connection_retry"), Constants::ErrorColor);
}

void NicknameController::OnSkipButtonClick() {
    if (leaving_) return;
    engine::Ref<NicknameController> self = ref<NicknameController>();
    OpenConfirmationModal(
        localized("nickname_skip"),
        [self](PopUp_YesNo_Controller&) {
            if (!self || self->leaving_) return;
            self->soundManager->PlaySFX("menu_window_open");
            engine::Log::info("Registration skipped");
            self->LoadNextScene();
        },
        [self](PopUp_YesNo_Controller&) {
            if (self) self->soundManager->PlaySFX("menu_window_close");
        });
}

void NicknameController::OnNicknameInputFieldEndEdit() {
    HideError();
}

void NicknameController::ShowError(const std::string& message, engine::Color colour) {
    if (engine::Text* text = errorText.get()) text->text = message;
    if (engine::Image* box = errorBackgroundImage.get()) {
        box->color = colour;
        box->object().setActive(true);
    }
    engine::InputField* field = nicknameInputField.get();
    if (!field) return;
    // A shake still running from the press before is stopped where the field rests, so
    // repeated presses never walk the field away from its place.
    engine::SceneObject& o = field->object();
    if (!haveRestPosition_) {
        fieldRestPosition_ = o.transform().localPosition();
        haveRestPosition_ = true;
    }
    engine::Tween::cancelAll(o);
    o.transform().setLocalPosition(fieldRestPosition_);
    engine::Tween::shake(o, shakeAmount, shakeTime);
}

void NicknameController::HideError() {
    if (engine::Text* text = errorText.get()) text->text.clear();
    if (engine::Image* box = errorBackgroundImage.get()) box->object().setActive(false);
}

void NicknameController::OpenConfirmationModal(const std::string& text,
                                               std::function<void(PopUp_YesNo_Controller&)> yes,
                                               std::function<void(PopUp_YesNo_Controller&)> no) {
    Popups::open<PopUp_YesNo_Controller>(confirmationPopup, popupContainer.get(), text, std::move(yes),
                                         std::move(no));
}

void NicknameController::OpenPlayerFoundPopup(const std::string& text,
                                              std::function<void(PopUp_OK_Controller&)> ok) {
    Popups::open<PopUp_OK_Controller>(playerFoundPopup, popupContainer.get(), text, std::move(ok));
}

void NicknameController::LoadNextScene() {
    if (leaving_) return;
    leaving_ = true;
    engine::Ref<NicknameController> self = ref<NicknameController>();
    auto next = [self] {
        if (self) self->startTask(self->GoToNextScene());
    };
    FadeAlpha* fader = blackFader.get();
    if (!fader) {
        next();
        return;
    }
    fader->object().setActive(true);
    fader->alphaFrom = 0.0f;
    fader->alphaTo = 1.0f;
    fader->Go(next);
}

engine::Task NicknameController::GoToNextScene() {
    if (!sceneLoader) {
        // The held-back load could not start; a direct load at least leaves this screen.
        engine::SceneManager::instance().loadScene(Constants::SCENE_NAME_MAIN_MENU);
        co_return;
    }
    while (sceneLoader->progress() < 0.88f) co_await engine::nextFrame();
    sceneLoader->allowSceneActivation = true;
}

}  // namespace ferlow
