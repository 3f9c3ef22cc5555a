/*
 * Turns the backend's player, ranking and nickname records into JSON text and back. Writers build
 * an ordered JSON object, starting with the shared base members for replies, and hand it to one
 * dump helper. Readers check the nesting depth, parse, look members up by name and fill a local
 * record, which is moved to the caller's object only after the last check. They report failure by
 * returned text, where an empty string means success. Replies may leave members out, while the
 * player inside a request must be complete.
 */
#include "wire/BackendRecords.hpp"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "wire/JsonDepth.hpp"

namespace ferlow {
namespace {

using nlohmann::json;

// Folds only ASCII A-Z, byte by byte and independent of the locale, so "STATUS" equals "status"
// while the bytes of a non-ASCII letter must match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The member of that name; an exact match wins over one that differs only in case.
const json* member(const json& object, std::string_view name) {
    auto exact = object.find(name);
    if (exact != object.end()) return &*exact;
    // The fallback is a linear scan. json keeps its keys sorted by byte, so if "STATUS" and
    // "status" are both there when "Status" is asked for, the upper-case one is met first and
    // wins.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (equalsIgnoreCase(it.key(), name)) return &*it;
    return nullptr;
}

// Accepts a number only if it fits int32_t exactly, and leaves `out` untouched otherwise. Null,
// booleans and quoted numbers such as "12" are refused.
bool readInt(const json& value, int32_t& out) {
    if (value.is_number_integer()) {
        // The parser stores non-negative integers as unsigned. They are compared as uint64_t
        // before narrowing; without that, 4294967297 would wrap to 1.
        if (value.is_number_unsigned()) {
            auto v = value.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
            out = static_cast<int32_t>(v);
            return true;
        }
        auto v = value.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    if (value.is_number_float()) {
        // Some serializers write whole numbers as 12.0.
        double v = value.get<double>();
        // The range test has to come before the cast, since converting an out-of-range double to
        // int32_t is undefined. 12.0 gives 12, while 12.5 fails the floor test and 3e9 the upper
        // limit.
        if (!std::isfinite(v) || v != std::floor(v) || v < std::numeric_limits<int32_t>::min() ||
            v > std::numeric_limits<int32_t>::max())
            return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    return false;
}

// A string member; JSON null reads as the empty string.
bool readString(const json& value, std::string& out) {
    if (value.is_null()) {
        out.clear();
        return true;
    }
    if (!value.is_string()) return false;
    out = value.get<std::string>();
    return true;
}

// `side` names what is read: "reply" on the client, "request" on the service.
std::string wrongType(std::string_view side, std::string_view name, std::string_view expected) {
    return fmt::format("The {}'s \"{}\" is not {}", side, name, expected);
}

// Deeper than any record of the protocol by far; a deeper body is refused before it is parsed.
constexpr int kMaxNesting = 64;

// Returns an error text, or an empty string with `out` holding an object. The depth is checked on
// the raw text, before the parser builds anything from it.
std::string parseObject(std::string_view side, std::string_view body, json& out) {
    if (!jsonNestingWithin(body, kMaxNesting)) return fmt::format("The {} is nested too deeply", side);
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value, which the next line tests.
    out = json::parse(body.begin(), body.end(), nullptr, false);
    if (out.is_discarded()) return fmt::format("The {} is not valid JSON", side);
    // member() depends on this check: its scan calls key(), which throws on the iterator of an
    // array.
    if (!out.is_object()) return fmt::format("The {} is not a JSON object", side);
    return {};
}

// Absent members keep the value `out` already has. A null Message or Reason reads as empty, but a
// null Status is an error because readInt takes numbers only.
std::string readBase(const json& object, BaseResponse& out) {
    if (const json* status = member(object, "Status")) {
        if (!readInt(*status, out.Status)) return wrongType("reply", "Status", "an integer");
    }
    if (const json* message = member(object, "Message")) {
        if (!readString(*message, out.Message)) return wrongType("reply", "Message", "a string");
    }
    if (const json* reason = member(object, "Reason")) {
        if (!readString(*reason, out.Reason)) return wrongType("reply", "Reason", "a string");
    }
    return {};
}

// An optional string member ("Secret"); absent or null reads as empty.
std::string readOptionalString(std::string_view side, const json& object, std::string_view name,
                               std::string& out) {
    // Nothing is written when the member is absent, so "empty" holds because the callers pass a
    // freshly made record.
    const json* value = member(object, name);
    if (value && !readString(*value, out)) return wrongType(side, name, "a string");
    return {};
}

// A player object; with `required`, each member must be present and not null.
std::string readPlayer(std::string_view side, const json& value, std::string_view name, PlayerViewModel& out,
                       bool required = false) {
    if (!value.is_object()) return wrongType(side, name, "a player object");
    struct Field {
        const char* name;
        const char* expected;
        std::function<bool(const json&)> read;
    };
    // Each reader writes straight into `out`, so a bad Score leaves DeviceId and Nickname already
    // filled in. Callers therefore pass a local object and drop it on error.
    const Field fields[] = {
        {"DeviceId", "a string", [&](const json& v) { return readString(v, out.DeviceId); }},
        {"Nickname", "a string", [&](const json& v) { return readString(v, out.Nickname); }},
        {"Score", "a 32-bit integer", [&](const json& v) { return readInt(v, out.Score); }},
    };
    for (const Field& field : fields) {
        const json* v = member(value, field.name);
        if (!v) {
            if (required) return fmt::format("The {}'s \"{}\" has no \"{}\"", side, name, field.name);
            continue;
        }
        // The null test is needed because readString takes null as an empty string: a null
        // Nickname is "" in a reply but an error in a request.
        if ((required && v->is_null()) || !field.read(*v)) return wrongType(side, field.name, field.expected);
    }
    return {};
}

// An absent or null Player counts as no player, not as an error, and `out` is then left alone.
std::string readOptionalPlayer(const json& object, std::optional<PlayerViewModel>& out) {
    const json* value = member(object, "Player");
    if (!value || value->is_null()) return {};
    PlayerViewModel player;
    if (auto error = readPlayer("reply", *value, "Player", player); !error.empty()) return error;
    out = std::move(player);
    return {};
}

// Shared path of the reply readers: parse, base members, then the record's own members through
// `readMembers`. Record must derive from BaseResponse. Since the result is moved out last, a
// failed read leaves the caller's record as it was.
template <class Record, class Members>
std::string readRecord(std::string_view body, Record& out, Members readMembers) {
    json object;
    if (auto error = parseObject("reply", body, object); !error.empty()) return error;
    Record record;
    if (auto error = readBase(object, record); !error.empty()) return error;
    if (auto error = readMembers(object, record); !error.empty()) return error;
    out = std::move(record);
    return {};
}

// ordered_json keeps insertion order, so the assignments here fix the order of the members in the
// text.
nlohmann::ordered_json toObject(const PlayerViewModel& player) {
    nlohmann::ordered_json object;
    object["DeviceId"] = player.DeviceId;
    object["Nickname"] = player.Nickname;
    object["Score"] = player.Score;
    return object;
}

nlohmann::ordered_json toObject(const BaseResponse& response) {
    nlohmann::ordered_json object;
    object["Status"] = response.Status;
    object["Message"] = response.Message;
    if (!response.Reason.empty()) object["Reason"] = response.Reason;
    return object;
}

// Writes compact text, with no indentation. Bytes that are not valid UTF-8, say in a nickname,
// become the replacement character; the default handler would throw instead.
std::string dump(const nlohmann::ordered_json& object) {
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string BackendRecords::toJson(const UpdatePlayerRequest& request) {
    nlohmann::ordered_json body;
    body["Player"] = toObject(request.Player);
    if (!request.Secret.empty()) body["Secret"] = request.Secret;
    return dump(body);
}

std::string BackendRecords::toJson(const BaseResponse& response) {
    return dump(toObject(response));
}

std::string BackendRecords::toJson(const GetPlayerResponse& response) {
    auto body = toObject(static_cast<const BaseResponse&>(response));
    // A default-constructed ordered_json is null, so a missing player is written as "Player":null,
    // which readOptionalPlayer takes as no player.
    body["Player"] = response.Player ? toObject(*response.Player) : nlohmann::ordered_json();
    return dump(body);
}

// Players is written even when the list is not set, as an empty array, so reading it back gives an
// empty list. Position goes out only together with Player.
std::string BackendRecords::toJson(const GetRankingsResponse& response) {
    auto body = toObject(static_cast<const BaseResponse&>(response));
    auto players = nlohmann::ordered_json::array();
    if (response.Players)
        for (const auto& p : *response.Players) players.push_back(toObject(p));
    body["Players"] = std::move(players);
    if (response.Player) {
        body["Player"] = toObject(*response.Player);
        body["Position"] = response.Position;
    }
    return dump(body);
}

std::string BackendRecords::toJson(const UpdatePlayerResponse& response) {
    auto body = toObject(static_cast<const BaseResponse&>(response));
    body["Player"] = response.Player ? toObject(*response.Player) : nlohmann::ordered_json();
    if (!response.Secret.empty()) body["Secret"] = response.Secret;
    return dump(body);
}

std::string BackendRecords::toJson(const ValidateNicknameResponse& response) {
    auto body = toObject(static_cast<const BaseResponse&>(response));
    body["IsValid"] = response.IsValid;
    return dump(body);
}

// Stricter than the reply readers and without base members: Player must be there with its three
// members, none of them null. Only Secret may be missing.
std::string BackendRecords::read(std::string_view body, UpdatePlayerRequest& out) {
    json object;
    if (auto error = parseObject("request", body, object); !error.empty()) return error;
    const json* player = member(object, "Player");
    if (!player) return "The request has no \"Player\"";
    UpdatePlayerRequest request;
    if (auto error = readPlayer("request", *player, "Player", request.Player, true); !error.empty())
        return error;
    if (auto error = readOptionalString("request", object, "Secret", request.Secret); !error.empty())
        return error;
    out = std::move(request);
    return {};
}

std::string BackendRecords::read(std::string_view body, GetPlayerResponse& out) {
    return readRecord(body, out,
                      [](const json& o, GetPlayerResponse& r) { return readOptionalPlayer(o, r.Player); });
}

std::string BackendRecords::read(std::string_view body, UpdatePlayerResponse& out) {
    return readRecord(body, out, [](const json& o, UpdatePlayerResponse& r) {
        if (auto error = readOptionalPlayer(o, r.Player); !error.empty()) return error;
        return readOptionalString("reply", o, "Secret", r.Secret);
    });
}

std::string BackendRecords::read(std::string_view body, GetRankingsResponse& out) {
    // The return type is spelled out because `return {}` gives the compiler nothing to deduce it
    // from.
    return readRecord(body, out, [](const json& o, GetRankingsResponse& r) -> std::string {
        const json* players = member(o, "Players");
        if (!players || players->is_null()) return {};
        if (!players->is_array()) return wrongType("reply", "Players", "an array");
        std::vector<PlayerViewModel> list;
        list.reserve(players->size());
        for (const json& entry : *players) {
            PlayerViewModel player;
            // One bad entry refuses the whole reply; no shortened list is passed on.
            if (auto error = readPlayer("reply", entry, "Players", player); !error.empty()) return error;
            list.push_back(std::move(player));
        }
        r.Players = std::move(list);
        if (auto error = readOptionalPlayer(o, r.Player); !error.empty()) return error;
        if (const json* position = member(o, "Position")) {
            if (!readInt(*position, r.Position)) return wrongType("reply", "Position", "a 32-bit integer");
        }
        return {};
    });
}

std::string BackendRecords::read(std::string_view body, ValidateNicknameResponse& out) {
    return readRecord(body, out, [](const json& o, ValidateNicknameResponse& r) -> std::string {
        const json* valid = member(o, "IsValid");
        if (!valid) return {};
        // Only true and false pass; null, 0 and "true" are errors. An absent member keeps the
        // record's default.
        if (!valid->is_boolean()) return wrongType("reply", "IsValid", "a boolean");
        r.IsValid = valid->get<bool>();
        return {};
    });
}

}  // namespace ferlow
