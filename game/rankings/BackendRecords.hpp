#pragma once
// The JSON records exchanged with the rankings service, and their reader and writer.
//
// Replies are read leniently where services differ (member names in any case, members we do not
// know) and strictly where a wrong value would mislead the game: a reply that is not a JSON
// object, or whose members have the wrong JSON type, is refused with a short message.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/rankings/Player.hpp"

namespace ferlow {

struct PlayerViewModel {
    std::string DeviceId;
    std::string Nickname;
    int32_t Score = 0;

    static PlayerViewModel fromPlayer(const ferlow::Player& player) {
        return {player.DeviceId, player.Nickname, player.Score};
    }
    ferlow::Player toPlayer() const { return {DeviceId, Nickname, Score}; }
};

struct UpdatePlayerRequest {
    PlayerViewModel Player;
};

// A new record reads as a success: a reply body without "Status" counts as 200 "OK".
struct BaseResponse {
    int Status = 200;
    std::string Message = "OK";
};

struct GetPlayerResponse : BaseResponse {
    std::optional<PlayerViewModel> Player;  // none: the device is not registered
};

struct GetRankingsResponse : BaseResponse {
    std::optional<std::vector<PlayerViewModel>> Players;  // none: the reply had no "Players"
};

struct UpdatePlayerResponse : BaseResponse {
    std::optional<PlayerViewModel> Player;
};

struct ValidateNicknameResponse : BaseResponse {
    bool IsValid = false;
};

class BackendRecords {
public:
    // Compact JSON, members in declaration order, UTF-8 without a byte-order mark.
    static std::string toJson(const UpdatePlayerRequest& request);

    // Each reader fills `out` and returns an empty string, or returns why the body is not the
    // record (then `out` is left as it was made).
    static std::string read(std::string_view body, GetPlayerResponse& out);
    static std::string read(std::string_view body, GetRankingsResponse& out);
    static std::string read(std::string_view body, UpdatePlayerResponse& out);
    static std::string read(std::string_view body, ValidateNicknameResponse& out);
};

}  // namespace ferlow
