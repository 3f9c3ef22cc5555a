#include "game/rankings/PopUp_Rankings_Controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/device/Device.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RecyclingListView.hpp"
#include "engine/ui/Text.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/rankings/RankingsHost.hpp"
#include "game/rankings/ScoreboardItem.hpp"
#include "game/ui/SceneNames.hpp"
#include "wire/BackendRecords.hpp"

namespace ferlow {

void PopUp_Rankings_Controller::awake() {
    PersistenceManager& pm = PersistenceManager::instance();
    persistenceManager = engine::Ref<PersistenceManager>(&pm);
    gameState = &pm.getGameState();
    backendService = &pm.BackendService();
}

// RankingsHost is not a Component, so the handle is cast across at run time. The result is null
// when the component is gone or does not implement the interface, and callers must check for that.
RankingsHost* PopUp_Rankings_Controller::host() const {
    return dynamic_cast<RankingsHost*>(uiController.get());
}

bool PopUp_Rankings_Controller::isOpen() const {
    return object().activeInHierarchy();
}

// Each container is compared with the same view, so at most one of the four is left active,
// whatever was shown before.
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
                // The stored record carries the device's secret (a new one if the service just
                // issued it), so it is saved before anything else, even when the panel is gone
                // by now: the secret comes only in this answer.
                PersistenceManager& persistence = PersistenceManager::instance();
                persistence.getGameState().Player = stored;
                persistence.Synchronize();
                if (self) self->GetRankings(stored);
            },
            [self](const BackendFailure& failure) {
                if (self) self->onUpdateRefused(failure);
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
                self->gameState->Player.adopt(*known);
                self->persistenceManager->Synchronize();
                self->GetRankings(*known);
                return;
            }
            self->offerNickname("locked_leaderboard_nickname");
        },
        [self](const std::string& message) {
            if (self) self->ShowUpdateError("GetPlayer error: " + message);
        });
}

void PopUp_Rankings_Controller::onUpdateRefused(const BackendFailure& failure) {
    if (failure.status == 409) {
        // The service no longer takes the player's nickname (another device got it first, or
        // the rules changed): a dead end unless the player can pick another.
        engine::Log::error("UpdatePlayer error: " + failure.message);
        offerNickname(failure.reason == RefusalReason::Taken ? "rankings_nickname_taken"
                                                             : "rankings_nickname_refused");
        return;
    }
    if (failure.status == 403) {
        // The service holds this device under a secret this record does not have (an older
        // saved game came back): the score cannot be sent, but the ranking can still be shown,
        // and the player is told that the points in it are not theirs from this game.
        engine::Log::error("UpdatePlayer error: " + failure.message);
        fetchRankings(gameState->Player, true);
        return;
    }
    ShowUpdateError("UpdatePlayer error: " + failure.message);
}

void PopUp_Rankings_Controller::offerNickname(const std::string& textKey) {
    RankingsHost* menu = host();
    if (!menu || !isOpen()) return;
    Service* texts = Service::Instance();
    engine::Ref<engine::Component> owner = uiController;
    auto close = [owner] {
        if (auto* h = dynamic_cast<RankingsHost*>(owner.get())) h->OnRankingsBackButtonPressed();
    };
    menu->OpenRankingsBlockedPopup(
        texts ? texts->GetText(textKey) : textKey,
        [close] {
            close();
            engine::SceneManager::instance().loadScene(Constants::SCENE_NICKNAME);
        },
        close);
}

void PopUp_Rankings_Controller::GetRankings(const Player& player) {
    fetchRankings(player, false);
}

void PopUp_Rankings_Controller::fetchRankings(const Player& player, bool scoreRefused) {
    engine::Ref<PopUp_Rankings_Controller> self = ref<PopUp_Rankings_Controller>();
    backendService->GetRankingsFor(
        player,
        [self, scoreRefused](std::vector<Player> players, OwnRank own) {
            if (!self) return;
            if (engine::SceneObject* notice = self->scoreRefusedNotice.get()) notice->setActive(scoreRefused);
            self->placeList();
            const int rows = static_cast<int>(players.size());
            self->persistenceManager->setPlayers(std::move(players));
            // Where the player stands, below the top too when the service says so.
            const std::pair<engine::Text*, std::string> ownRow[] = {
                {self->positionText.get(), std::to_string(own.position)},
                {self->nicknameText.get(), own.player.Nickname},
                {self->scoreText.get(), ScoreboardItem::scoreLabel(own.player.Score)}};
            for (const auto& [label, value] : ownRow)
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

// The message goes to the log only; the player sees just the fixed content of the error view.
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

void PopUp_Rankings_Controller::keepListAbove(float height) {
    keptAbove_ = height;
    placeList();
}

void PopUp_Rankings_Controller::placeList() {
    engine::RecyclingListView* list = rankingScrollView.get();
    auto* rt = list ? list->object().component<engine::RectTransform>() : nullptr;
    if (!rt) return;
    if (!listPlaceKept_) {
        listPlaceKept_ = true;
        listTop_ = rt->anchoredPosition.y;
        listHeight_ = rt->sizeDelta.y;
    }
    // The list hangs from its top edge: moved down, it keeps its width and loses height below.
    const float drop = scoreRefusedNotice && scoreRefusedNotice->activeSelf() ? scoreRefusedDrop : 0.0f;
    rt->anchoredPosition.y = listTop_ - drop;
    rt->setSize({rt->sizeDelta.x, listHeight_ - drop});
    if (keptAbove_ <= 0.0f) return;
    constexpr float kMargin = 24.0f;
    const engine::Rect at = rt->rect();
    const float floor = engine::Canvas::screenRect().y + keptAbove_ + kMargin;
    if (at.y >= floor) return;
    // Whole rows, none cut across by the figures; at least one on a screen too flat for more.
    const float rows = std::max(1.0f, std::floor((at.y + at.height - floor) / list->rowHeight));
    rt->setSize({rt->sizeDelta.x, rows * list->rowHeight});
}

}  // namespace ferlow
