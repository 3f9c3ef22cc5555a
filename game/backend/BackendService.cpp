/*
 * Finds a device's place by scanning the list that the virtual GetRankings delivers, so this
 * default works on top of whichever backend overrides that call.
 */
#include "game/backend/BackendService.hpp"

namespace ferlow {

int32_t BackendService::positionIn(const std::vector<Player>& players, const std::string& deviceId) {
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i].DeviceId == deviceId) return static_cast<int32_t>(i) + 1;
    return 0;
}

void BackendService::GetRankingsFor(const Player& own, OwnRankingsReceived succeded, Failed failed) {
    GetRankings(
        [own, succeded = std::move(succeded)](std::vector<Player> players) {
            // The place is read first, because the next line moves players away.
            OwnRank rank{own, positionIn(players, own.DeviceId)};
            if (succeded) succeded(std::move(players), std::move(rank));
        },
        std::move(failed));
}

}  // namespace ferlow
