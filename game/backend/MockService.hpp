#pragma once
// The offline backend: answers every call locally after a short delay on the engine clock. It
// admits every nickname but one, treats the player it was made with as this device's registered
// player, keeps the best-scoring record it is sent, and ranks that player among 99 generated
// ones. It never fails.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/BackendService.hpp"

namespace ferlow {

class MockService : public BackendService {
public:
    explicit MockService(std::optional<Player> currentPlayer);

    std::string invalidNickname = "Brusk";
    float latency = 0.5f;
    std::optional<Player> currentPlayer;

    void ValidateNickname(const std::string& nickname, NicknameChecked succeded, Failed failed) override;
    void GetPlayer(const std::string& deviceId, PlayerFound succeded, Failed failed) override;
    void GetRankings(RankingsReceived succeded, Failed failed) override;
    void UpdatePlayer(const Player& player, PlayerStored succeded, Failed failed) override;

    // The ranking as it stands: Player1..Player99 and the current player, best first, equal
    // scores in that order. A missing current player is left out.
    std::vector<Player> ranking() const;

private:
    // Runs answer after the delay, unless this backend has been destroyed meanwhile.
    void later(std::function<void()> answer);
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace ferlow
