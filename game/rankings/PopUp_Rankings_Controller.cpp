#include "game/rankings/PopUp_Rankings_Controller.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/device/Device.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RecyclingListView.hpp"
#include "engine/ui/Text.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/rankings/RankingsHost.hpp"
#include "game/rankings/ScoreboardItem.hpp"
#include "game/ui/SceneNames.hpp"

namespace ferlow {

void PopUp_Rankings_Controller::awake() {
    PersistenceManager& pm = PersistenceManager::instance();
    persistenceManager = engine::Ref<PersistenceManager>(&pm);
    gameState = &pm.getGameState();
    backendService = &pm.BackendService();
}

RankingsHost* PopUp_Rankings_Controller::host() const {
    return dynamic_cast<RankingsHost*>(uiController.get());
}

bool PopUp_Rankings_Controller::isOpen() const {
    return object().activeInHierarchy();
}

void PopUp_Rankings_Controller::show(View view) {
    if (loadingContainer) loadingContainer->setActive(view == View::Loading);
    if (rankingsContainer) rankingsContainer->setActive(view == View::Ranking);
    if (updateErrorContainer) updateErrorContainer->setActive(view == View::UpdateError);
    if (connectionErrorContainer) connectionErrorContainer->setActive(view == View::ConnectionError);
}

void PopUp_Rankings_Controller::update() {
    // One degree clockwise per frame while the ranking loads.
    if (loadingContainer && loadingContainer->activeSelf())
        if (engine::Image* spinner = spinnerOuterImage.get())
            spinner->object().transform().rotate({0.0f, 0.0f, 1.0f}, -1.0f);
}

void PopUp_Rankings_Controller::Initialize() {
    show(View::Loading);
    if (!engine::Device::isNetworkReachable()) {
        ShowConnectionError("Internet not reachable error");
        return;
    }
    engine::Ref<PopUp_Rankings_Controller> self = ref<PopUp_Rankings_Controller>();
    if (gameState->IsRegistered) {
        backendService->UpdatePlayer(
            gameState->Player,
            [self](Player stored) {
                if (!self) return;
                self->gameState->Player = stored;
                self->persistenceManager->Synchronize();
                self->GetRankings(stored);
            },
            [self](const std::string& message) {
                if (self) self->ShowUpdateError("UpdatePlayer error: " + message);
            });
        return;
    }
    backendService->GetPlayer(
        engine::Device::uniqueIdentifier(),
        [self](std::optional<Player> known) {
            if (!self) return;
            if (known) {
                // The service knows this device; the record stays unregistered, so the next
                // opening asks again.
                self->gameState->Player = *known;
                self->persistenceManager->Synchronize();
                self->GetRankings(*known);
                return;
            }
            RankingsHost* menu = self->host();
            if (!menu || !self->isOpen()) return;
            Service* texts = Service::Instance();
            engine::Ref<engine::Component> owner = self->uiController;
            auto close = [owner] {
                if (auto* h = dynamic_cast<RankingsHost*>(owner.get())) h->OnRankingsBackButtonPressed();
            };
            menu->OpenRankingsBlockedPopup(
                texts ? texts->GetText("locked_leaderboard_nickname") : "locked_leaderboard_nickname",
                [close] {
                    close();
                    engine::SceneManager::instance().loadScene(Constants::SCENE_NICKNAME);
                },
                close);
        },
        [self](const std::string& message) {
            if (self) self->ShowUpdateError("GetPlayer error: " + message);
        });
}

void PopUp_Rankings_Controller::GetRankings(const Player& player) {
    engine::Ref<PopUp_Rankings_Controller> self = ref<PopUp_Rankings_Controller>();
    backendService->GetRankings(
        [self, player](std::vector<Player> players) {
            if (!self) return;
            int position = 0;
            for (size_t i = 0; i < players.size(); ++i)
                if (players[i].DeviceId == player.DeviceId) {
                    position = static_cast<int>(i) + 1;
                    break;
                }
            const int rows = static_cast<int>(players.size());
            self->persistenceManager->setPlayers(std::move(players));
            const std::pair<engine::Text*, std::string> own[] = {
                {self->positionText.get(), std::to_string(position)},
                {self->nicknameText.get(), player.Nickname},
                {self->scoreText.get(), ScoreboardItem::scoreLabel(player.Score)}};
            for (const auto& [label, value] : own)
                if (label) ScoreboardItem::setFitted(*label, value, self->ownRowFontSize);
            if (engine::RecyclingListView* list = self->rankingScrollView.get()) {
                list->setRowCount(rows);
                list->rebuild();
            }
            self->show(View::Ranking);
            if (RankingsHost* menu = self->host(); menu && self->isOpen()) menu->StartRankingsTutorial();
        },
        [self](const std::string& message) {
            if (self) self->ShowUpdateError("GetRankings error: " + message);
        });
}

void PopUp_Rankings_Controller::ShowConnectionError(const std::string& message) {
    engine::Log::error(message);
    show(View::ConnectionError);
}

void PopUp_Rankings_Controller::ShowUpdateError(const std::string& message) {
    engine::Log::error(message);
    show(View::UpdateError);
}

void PopUp_Rankings_Controller::OnBackButtonPressed() {
    if (RankingsHost* menu = host()) menu->OnRankingsBackButtonPressed();
}

}  // namespace ferlow
