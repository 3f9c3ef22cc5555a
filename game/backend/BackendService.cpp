#include "game/backend/BackendService.hpp"

namespace ferlow {

void BackendService::GetRankingsFor(const Player& own, OwnRankingsReceived succeded, Failed failed) {
    GetRankings(
        [own, succeded = std::move(succeded)](std::vector<Player> players) {
            OwnRank rank{own, 0};
            for (size_t i = 0; i < players.size(); ++i)
                if (players[i].DeviceId == own.DeviceId) {
                    rank.position = static_cast<int32_t>(i) + 1;
                    break;
                }
            if (succeded) succeded(std::move(players), std::move(rank));
        },
        std::move(failed));
}

}  // namespace ferlow
