/*
 * Answers each backend call from memory by queuing a lambda through later(), which waits out the
 * latency and then reads or changes currentPlayer, so an answer reflects the state at delivery,
 * not at the call.
 */
#include "game/backend/MockService.hpp"

#include <algorithm>
#include <cctype>

namespace ferlow {
namespace {

std::string lowerCase(std::string text) {
    // std::tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The parameters are taken by value so that they live in the coroutine while it waits. The answers
// capture a raw this, so alive is checked before one runs.
engine::Task delayed(double seconds, std::weak_ptr<char> alive, std::function<void()> answer) {
    co_await engine::wait(seconds);
    if (!alive.expired() && answer) answer();
}

}  // namespace

MockService::MockService(std::optional<Player> player) : currentPlayer(std::move(player)) {}

void MockService::later(std::function<void()> answer) {
    startTask(delayed(latency, alive_, std::move(answer)));
}

void MockService::ValidateNickname(const std::string& nickname, NicknameChecked succeded, Failed) {
    later([this, nickname, succeded = std::move(succeded)] {
        if (succeded) succeded(lowerCase(nickname) != lowerCase(invalidNickname), std::string());
    });
}

void MockService::GetPlayer(const std::string&, PlayerFound succeded, Failed) {
    later([this, succeded = std::move(succeded)] {
        if (succeded) succeded(currentPlayer);
    });
}

void MockService::GetRankings(RankingsReceived succeded, Failed) {
    later([this, succeded = std::move(succeded)] {
        if (succeded) succeded(ranking());
    });
}

void MockService::UpdatePlayer(const Player& player, PlayerStored succeded, Failed) {
    later([this, player, succeded = std::move(succeded)] {
        // Keeps the best-scoring record it has seen.
        if (!currentPlayer || player.Score > currentPlayer->Score) currentPlayer = player;
        // Echoes the record sent, even when it was not kept: with 500 stored and 400 sent, 500
        // stays and 400 is answered.
        if (succeded) succeded(player);
    });
}

std::vector<Player> MockService::ranking() const {
    std::vector<Player> rows;
    rows.reserve(100);
    // Scores fall from 12300 for Player1 to 246 for Player99.
    for (int n = 1; n <= 99; ++n)
        rows.push_back(
            {"00000000-0000-0000-0000-000000000000", "Player" + std::to_string(n), 123 * (101 - n)});
    if (currentPlayer) rows.push_back(*currentPlayer);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Player& a, const Player& b) { return a.Score > b.Score; });
    return rows;
}

}  // namespace ferlow
