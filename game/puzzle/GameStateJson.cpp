/*
 * Turns a progress record into one line of JSON text and back. Both directions walk the same flag
 * table for the booleans and then name the packed tables, the two integers and the player one by
 * one, so a new field of another type has to be added on both sides. Reading refuses a text only
 * as a whole; past that point each field is checked on its own, and one bad value costs nothing
 * but itself. The packed tables pass through as plain strings, without a look at what they hold.
 */
#include "game/puzzle/GameStateJson.hpp"

#include <limits>
#include <nlohmann/json.hpp>

#include "game/puzzle/PuzzleHost.hpp"
#include "wire/JsonDepth.hpp"

namespace ferlow {
namespace {

using nlohmann::json;

// The text sits inside the preferences file as a string, out of reach of that file's own depth
// check, so it gets the same bound: the record is two levels deep, and the library's tree walks
// recursively.
constexpr int kMaxNesting = 64;

// The boolean fields in saved order, before the packed tables.
struct Flag {
    // Doubles as the lookup name when reading, so after a rename the value in an existing save
    // counts as absent and the default stays.
    const char* key;
    // A pointer to member, so one loop can write or fill the field in whichever record it is
    // given.
    bool GameState::*field;
};
// A boolean left out of this table is neither saved nor restored. The order matters only to the
// written text, since reading finds each entry by its key.
constexpr Flag kFlags[] = {
    {"forcedBootToLevelZero", &GameState::forcedBootToLevelZero},
    {"tutorialWelcomeSeen", &GameState::tutorialWelcomeSeen},
    {"tutorialWorld0Seen", &GameState::tutorialWorld0Seen},
    {"tutorialWorld1Seen", &GameState::tutorialWorld1Seen},
    {"tutorialGameRoadsSeen", &GameState::tutorialGameRoadsSeen},
    {"tutorialGamePipesSeen", &GameState::tutorialGamePipesSeen},
    {"tutorialGameNeonSeen", &GameState::tutorialGameNeonSeen},
    {"NicknameTutorialSeen", &GameState::NicknameTutorialSeen},
    {"RankingsButtonTutorialSeen", &GameState::RankingsButtonTutorialSeen},
    {"RankingsPageTutorialSeen", &GameState::RankingsPageTutorialSeen},
    {"epilogueBiometanoSeen", &GameState::epilogueBiometanoSeen},
    {"epilogueEfficienzaSeen", &GameState::epilogueEfficienzaSeen},
    {"korvelInfoSeen", &GameState::korvelInfoSeen},
    {"soundActive", &GameState::soundActive},
    {"musicActive", &GameState::musicActive},
    {"notificationsActive", &GameState::notificationsActive},
    {"IsRegistered", &GameState::IsRegistered},
};

// Only logs. The default survives because callers assign nothing after a mismatch.
void wrongType(std::string_view key, std::string_view expected) {
    PuzzleLog::warningf("Saved game state: \"{}\" is not {}; the default is kept", key, expected);
}

// Takes JSON integers within 32 bits. A number written as 3.0 is a float to the library and is
// refused, and out stays untouched whenever the result is false.
bool readInt(const json& value, int32_t& out) {
    // This test has to come first: is_number_integer is also true for unsigned values, and reading
    // 18446744073709551615 as int64_t would give -1, which passes the range check below.
    if (value.is_number_unsigned()) {
        auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    // The parser stores numbers without a minus sign as unsigned, so in parsed text this branch
    // handles the negative ones.
    if (value.is_number_integer()) {
        auto v = value.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    return false;
}

// A JSON null counts as a wrong type here and logs a warning, whereas for the packed strings it
// passes silently.
void readIntField(const json& object, const char* key, int32_t& field) {
    auto it = object.find(key);
    if (it == object.end()) return;
    int32_t v = 0;
    if (readInt(*it, v))
        field = v;
    else
        wrongType(key, "a 32-bit integer");
}

// A packed table: a string; JSON null is a missing string, as an absent key is.
void readPacked(const json& object, const char* key, std::optional<std::string>& field) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    if (it->is_string())
        field = it->get<std::string>();
    else
        wrongType(key, "a string");
}

// Fills the player field by field, so a Nickname of the wrong type still lets the DeviceId, Score
// and Secret through.
void readPlayer(const json& object, Player& player) {
    auto it = object.find("Player");
    if (it == object.end() || it->is_null()) return;
    if (!it->is_object()) {
        wrongType("Player", "an object");
        return;
    }
    const json& p = *it;
    if (auto v = p.find("DeviceId"); v != p.end() && !v->is_null()) {
        if (v->is_string())
            player.DeviceId = v->get<std::string>();
        else
            wrongType("Player.DeviceId", "a string");
    }
    if (auto v = p.find("Nickname"); v != p.end() && !v->is_null()) {
        if (v->is_string())
            player.Nickname = v->get<std::string>();
        else
            wrongType("Player.Nickname", "a string");
    }
    if (auto v = p.find("Score"); v != p.end()) {
        int32_t score = 0;
        if (readInt(*v, score))
            player.Score = score;
        else
            wrongType("Player.Score", "a 32-bit integer");
    }
    if (auto v = p.find("Secret"); v != p.end() && !v->is_null()) {
        if (v->is_string())
            player.Secret = v->get<std::string>();
        else
            wrongType("Player.Secret", "a string");
    }
}

}  // namespace

std::string GameStateJson::write(const GameState& state) {
    // The ordered variant keeps keys as inserted; the plain json type would sort them by name.
    nlohmann::ordered_json out;
    for (const Flag& flag : kFlags) out[flag.key] = state.*flag.field;
    // A table that was never packed is still written as a string, so reading it back gives a
    // string rather than none.
    out["s_levelStars"] = state.s_levelStars.value_or("");
    out["s_levelScores"] = state.s_levelScores.value_or("");
    out["menuOpenDirectSection"] = state.menuOpenDirectSection;
    out["currentPlayLevel"] = state.currentPlayLevel;
    nlohmann::ordered_json player;
    player["DeviceId"] = state.Player.DeviceId;
    player["Nickname"] = state.Player.Nickname;
    player["Score"] = state.Player.Score;
    // Only once the service issued one: a record without it reads as it always did.
    if (!state.Player.Secret.empty()) player["Secret"] = state.Player.Secret;
    out["Player"] = std::move(player);
    // Text that is not valid UTF-8 is written with replacement characters rather than lost.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

GameStateJson::ReadResult GameStateJson::read(std::string_view text) {
    if (!jsonNestingWithin(text, kMaxNesting))
        return {std::nullopt, "the saved game state is nested too deeply"};
    // The last two arguments mean no callback and no exceptions: a syntax error comes back as a
    // discarded value, which the next line tests.
    json object = json::parse(text.begin(), text.end(), nullptr, false);
    if (object.is_discarded()) return {std::nullopt, "the saved game state is not valid JSON"};
    // Needed because find on a non-object just reports nothing found, so a text such as [] would
    // otherwise pass for a fresh record.
    if (!object.is_object()) return {std::nullopt, "the saved game state is not a JSON object"};

    // Starts from the defaults, which is what a skipped or mistyped field falls back to.
    GameState state;
    for (const Flag& flag : kFlags) {
        auto it = object.find(flag.key);
        if (it == object.end()) continue;
        if (it->is_boolean())
            state.*flag.field = it->get<bool>();
        else
            wrongType(flag.key, "a boolean");
    }
    readPacked(object, "s_levelStars", state.s_levelStars);
    readPacked(object, "s_levelScores", state.s_levelScores);
    readIntField(object, "menuOpenDirectSection", state.menuOpenDirectSection);
    readIntField(object, "currentPlayLevel", state.currentPlayLevel);
    readPlayer(object, state.Player);
    return {std::move(state), {}};
}

}  // namespace ferlow
