#pragma once
// The JSON records exchanged between the game and the rankings service, and their readers and
// writers. The game's client and the service `ferlow-rankings` both link this module, so the two
// sides cannot drift apart.
//
// Records are read leniently where peers differ (member names in any case, members we do not
// know) and strictly where a wrong value would mislead: a body that is not a JSON object, or
// whose members have the wrong JSON type, is refused with a short message.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ferlow {

struct PlayerViewModel {
    std::string DeviceId;
    std::string Nickname;
    int32_t Score = 0;
};

// Why the service refused a nickname or an update, in a reply's "Reason" (absent when it did
// not refuse, and from services that do not say).
namespace RefusalReason {
constexpr std::string_view Taken = "taken";             // another device holds the nickname
constexpr std::string_view Length = "length";           // too short or too long
constexpr std::string_view Characters = "characters";   // anything but ASCII letters and digits
constexpr std::string_view NotAllowed = "not_allowed";  // an offensive word
constexpr std::string_view Secret = "secret";           // the device's secret is missing or wrong
}  // namespace RefusalReason

struct UpdatePlayerRequest {
    PlayerViewModel Player;
    // The secret the service issued to this device at its first update; empty (and left out of
    // the body) until the device has one.
    std::string Secret = {};
};

// A new record reads as a success: a reply body without "Status" counts as 200 "OK".
struct BaseResponse {
    int Status = 200;
    std::string Message = "OK";
    std::string Reason;  // a RefusalReason; written only when set
};

struct GetPlayerResponse : BaseResponse {
    std::optional<PlayerViewModel> Player;  // none: the device is not registered
};

// The rows' "DeviceId" is an opaque row id, except in the asking device's own row, which carries
// the device's identifier. A request that names its device (GetRankings?deviceId=...) also gets
// the device's own record and position in "Player" and "Position", wherever it stands; both are
// left out when the request named none or the device is not registered.
struct GetRankingsResponse : BaseResponse {
    std::optional<std::vector<PlayerViewModel>> Players;  // none: the reply had no "Players"
    std::optional<PlayerViewModel> Player;
    int32_t Position = 0;  // 1-based, in the order of "Players"
};

struct UpdatePlayerResponse : BaseResponse {
    std::optional<PlayerViewModel> Player;
    // A secret the service issued with this update (the device's first, or its first after the
    // service began to issue them): the device keeps it and sends it with every later update.
    std::string Secret = {};
};

struct ValidateNicknameResponse : BaseResponse {
    bool IsValid = false;
};

class BackendRecords {
public:
    // Compact JSON, members in declaration order, UTF-8 without a byte-order mark; a string that
    // is not valid UTF-8 has its bad bytes replaced.
    static std::string toJson(const UpdatePlayerRequest& request);
    static std::string toJson(const BaseResponse& response);
    static std::string toJson(const GetPlayerResponse& response);
    static std::string toJson(const GetRankingsResponse& response);
    static std::string toJson(const UpdatePlayerResponse& response);
    static std::string toJson(const ValidateNicknameResponse& response);

    // The service's reader: "Player" and its three members must all be there, with their JSON
    // types (no nulls); "Secret" may be left out. Returns an empty string, or why the body is not
    // the request.
    static std::string read(std::string_view body, UpdatePlayerRequest& out);

    // Each reader fills `out` and returns an empty string, or returns why the body is not the
    // record (then `out` is left as it was made).
    static std::string read(std::string_view body, GetPlayerResponse& out);
    static std::string read(std::string_view body, GetRankingsResponse& out);
    static std::string read(std::string_view body, UpdatePlayerResponse& out);
    static std::string read(std::string_view body, ValidateNicknameResponse& out);
};

}  // namespace ferlow
