/*
 * Turns reply bodies into typed records and an update request into JSON. Each reader parses the
 * body into an object, reads the status and message shared by all replies, then the members of its
 * own record. Errors travel up as short texts, with an empty string meaning success, and the first
 * one stops the reading. Absent members keep the defaults of the record, whereas present ones of
 * the wrong type refuse the whole reply.
 */
#include "game/rankings/BackendRecords.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/JsonDepth.hpp"

namespace ferlow {
namespace {

using nlohmann::json;

// Folds ASCII letters only, independent of the locale: "status" equals "Status", while bytes
// outside A to Z must match exactly.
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
    // Without an exact match the first fit in the sorted key order of the JSON object wins, so
    // "STATUS" comes before "status". The returned pointer is valid only as long as the object
    // lives.
    auto exact = object.find(name);
    if (exact != object.end()) return &*exact;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (equalsIgnoreCase(it.key(), name)) return &*it;
    return nullptr;
}

bool readInt(const json& value, int32_t& out) {
    if (value.is_number_integer()) {
        // The parser stores non-negative integers as unsigned. Comparing them as 64-bit values
        // before narrowing refuses 2147483648 instead of letting it wrap to a negative number.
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
        // 12.0 gives 12, while 12.5 and 1e10 are refused. The range test has to come before the
        // cast, since converting a double that does not fit is undefined behaviour. Integers too
        // long for 64 bits also arrive here, because the parser turns them into floats.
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

// For "Score" and "a 32-bit integer" the text is: The reply's "Score" is not a 32-bit integer.
std::string wrongType(std::string_view name, std::string_view expected) {
    return fmt::format("The reply's \"{}\" is not {}", name, expected);
}

// Deeper than any record of the service by far; a deeper reply is refused before it is parsed.
constexpr int kMaxReplyNesting = 64;

std::string parseObject(std::string_view body, json& out) {
    if (!engine::jsonNestingWithin(body, kMaxReplyNesting)) return "The reply is nested too deeply";
    // The last argument turns exceptions off, so malformed text, including an empty body, yields a
    // discarded value that the next line catches.
    out = json::parse(body.begin(), body.end(), nullptr, false);
    if (out.is_discarded()) return "The reply is not valid JSON";
    if (!out.is_object()) return "The reply is not a JSON object";
    return {};
}

// A missing Status stays 200 and a missing Message stays "OK". A null Message becomes empty, but a
// null Status is refused because it is not a number.
std::string readBase(const json& object, BaseResponse& out) {
    if (const json* status = member(object, "Status")) {
        if (!readInt(*status, out.Status)) return wrongType("Status", "an integer");
    }
    if (const json* message = member(object, "Message")) {
        if (!readString(*message, out.Message)) return wrongType("Message", "a string");
    }
    return {};
}

// The name is used only when the value is not an object, so that the message points at the member
// that held it. A player without a Score keeps 0, and missing strings stay empty.
std::string readPlayer(const json& value, std::string_view name, PlayerViewModel& out) {
    if (!value.is_object()) return wrongType(name, "a player object");
    if (const json* v = member(value, "DeviceId"); v && !readString(*v, out.DeviceId))
        return wrongType("DeviceId", "a string");
    if (const json* v = member(value, "Nickname"); v && !readString(*v, out.Nickname))
        return wrongType("Nickname", "a string");
    if (const json* v = member(value, "Score"); v && !readInt(*v, out.Score))
        return wrongType("Score", "a 32-bit integer");
    return {};
}

// An absent and a null "Player" both leave the optional empty without an error; the caller decides
// whether that is acceptable.
std::string readOptionalPlayer(const json& object, std::optional<PlayerViewModel>& out) {
    const json* value = member(object, "Player");
    if (!value || value->is_null()) return {};
    PlayerViewModel player;
    if (auto error = readPlayer(*value, "Player", player); !error.empty()) return error;
    out = std::move(player);
    return {};
}

// Fills a fresh record and moves it into out only after every step has succeeded, so a failure
// halfway leaves the caller's record untouched.
template <class Record, class Members>
std::string readRecord(std::string_view body, Record& out, Members readMembers) {
    json object;
    if (auto error = parseObject(body, object); !error.empty()) return error;
    Record record;
    if (auto error = readBase(object, record); !error.empty()) return error;
    if (auto error = readMembers(object, record); !error.empty()) return error;
    out = std::move(record);
    return {};
}

}  // namespace

std::string BackendRecords::toJson(const UpdatePlayerRequest& request) {
    nlohmann::ordered_json player;
    player["DeviceId"] = request.Player.DeviceId;
    player["Nickname"] = request.Player.Nickname;
    player["Score"] = request.Player.Score;
    nlohmann::ordered_json body;
    body["Player"] = std::move(player);
    // The -1 asks for compact output and false leaves non-ASCII characters unescaped. The replace
    // handler substitutes invalid UTF-8 bytes, where the default would throw. A result looks like
    // {"Player":{"DeviceId":"d1","Nickname":"Ada","Score":12}}.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string BackendRecords::read(std::string_view body, GetPlayerResponse& out) {
    return readRecord(body, out, [](const json& o, GetPlayerResponse& r) { return readOptionalPlayer(o, r.Player); });
}

std::string BackendRecords::read(std::string_view body, UpdatePlayerResponse& out) {
    return readRecord(body, out, [](const json& o, UpdatePlayerResponse& r) { return readOptionalPlayer(o, r.Player); });
}

std::string BackendRecords::read(std::string_view body, GetRankingsResponse& out) {
    return readRecord(body, out, [](const json& o, GetRankingsResponse& r) -> std::string {
        const json* players = member(o, "Players");
        // Leaves the optional empty, which stays distinct from the empty list that "[]" produces.
        if (!players || players->is_null()) return {};
        if (!players->is_array()) return wrongType("Players", "an array");
        std::vector<PlayerViewModel> list;
        list.reserve(players->size());
        for (const json& entry : *players) {
            PlayerViewModel player;
            // One bad entry refuses the entire list; no partial ranking is returned.
            if (auto error = readPlayer(entry, "Players", player); !error.empty()) return error;
            list.push_back(std::move(player));
        }
        r.Players = std::move(list);
        return {};
    });
}

std::string BackendRecords::read(std::string_view body, ValidateNicknameResponse& out) {
    return readRecord(body, out, [](const json& o, ValidateNicknameResponse& r) -> std::string {
        const json* valid = member(o, "IsValid");
        // A reply that omits the verdict counts as not valid, the default of the record. An
        // explicit null is refused, as it is not a boolean.
        if (!valid) return {};
        if (!valid->is_boolean()) return wrongType("IsValid", "a boolean");
        r.IsValid = valid->get<bool>();
        return {};
    });
}

}  // namespace ferlow
