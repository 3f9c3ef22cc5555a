/*
 * Holds the player's progress as two tables, stars and scores by level key, and answers from them
 * which levels are open and what the totals are. Stars come first: they open levels, and
 * SetLevelScores records a score only for the level in currentPlayLevel and only if it already has
 * a star entry. The tables are what the game works on; beforeWrite packs them into the two strings
 * that are stored, and afterLoad unpacks those again. The remaining getters look up a level's
 * catalogue row by key, and an unknown key is logged and answered with an empty string.
 */
#include "game/puzzle/GameState.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "game/puzzle/DebugSwitch.hpp"
#include "game/puzzle/LevelCatalogue.hpp"
#include "game/puzzle/PuzzleHost.hpp"

namespace ferlow {
namespace {

// The tutorial level is not numbered; its row is fixed.
constexpr std::string_view kTutorialKey = "tutorial";
constexpr std::string_view kTutorialInfo = "Questo è il livello Tutorial.";

// Reads a decimal 32-bit integer, with an optional sign, and nothing else.
bool parseInt(std::string_view text, int& out) {
    // std::from_chars takes a minus sign but no plus, so one plus is removed here; "+7" gives 7,
    // while "++7" and an empty text are refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be used up, and a number too large for int fails as well. On "7a" the
    // result is false although out already holds 7, so callers must go by the result.
    return ec == std::errc() && ptr == end;
}

// Totals are summed in long long and pass through here, so an oversized one stops at the int limit
// instead of wrapping.
int clampToInt(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Seconds to the nearest whole number, a half going to the even neighbour.
double roundHalfToEven(double seconds) {
    // For example 12.5 gives 12 and 13.5 gives 14; only an exact half looks at whether the lower
    // number is even.
    double lower = std::floor(seconds);
    double diff = seconds - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

}  // namespace

// --- progress ---------------------------------------------------------------------------------

bool GameState::getLevelLockStatus(std::string_view levelID) const {
    // Locked here means having no entry at all: a level stored with 0 stars counts as unlocked.
    // IsLevelOpen applies a different rule, based on the level before.
    return !levelStars.contains(levelID);
}

int GameState::getLevelStars(std::string_view levelID) const {
    const int* stars = levelStars.find(levelID);
    return stars ? *stars : 0;
}

void GameState::setLevelStars(const std::string& levelID, int stars) {
    levelStars.set(levelID, stars);
}

// Each level's stars are held to 0 to 3 before adding, so a stored 9 counts as 3 and a stored -1
// as 0, and one odd entry cannot open the bonus levels by itself.
int GameState::GetWorldStarCount(int world) const {
    int total = 0;
    for (LevelId level : LevelId::all())
        if (level.world() == world)
            if (const int* stars = levelStars.find(level.key())) total += std::clamp(*stars, 0, 3);
    return total;
}

bool GameState::IsLevelOpen(LevelId level) const {
    // A bonus level needs both the world's star count and at least one star in the level before
    // it. With a threshold of 26, a world at 25 stars keeps it closed.
    if (level.isBonus())
        return GetWorldStarCount(level.world()) >= level.bonusStarThreshold() &&
               getLevelStars(level.before()->key()) >= 1;
    // The position test must come first: it keeps before() from being dereferenced for a level at
    // position 0, which is open from the start.
    return level.position() == 0 || getLevelStars(level.before()->key()) >= 1;
}

std::optional<LevelId> GameState::currentLevel() const {
    return LevelId::fromNumber(currentPlayLevel);
}

int GameState::GetTotalStarCount() const {
    // Stars are added as stored, without the 0 to 3 limit of GetWorldStarCount.
    long long total = 0;
    int n = static_cast<int>(std::min<std::size_t>(levelStars.size(), std::numeric_limits<int>::max()));
    for (int k = 0; k < n; ++k)
        if (const int* stars = levelStars.find("_" + std::to_string(k))) total += *stars;
    return clampToInt(total);
}

int GameState::GetLevelScore(std::string_view levelId) const {
    const int* score = levelScores.find(levelId);
    return score ? *score : 0;
}

void GameState::SetLevelScores(float seconds) {
    const std::optional<LevelId> level = currentLevel();
    if (!level) {
        PuzzleLog::errorf("GameState SetLevelScores: {} is not a level; score not recorded",
                          currentPlayLevel);
        return;
    }
    const std::string key = level->key();
    const int* stars = levelStars.find(key);
    if (!stars) {
        // The caller stores the rating first; without one there is nothing to score.
        PuzzleLog::errorf("GameState SetLevelScores: level [{}] has no stars; score not recorded", key);
        return;
    }
    const long long weight = level->weight();
    // A negative time counts as 0 seconds, and an infinite or NaN one becomes 1e9, which earns no
    // bonus. The test against 100 on the next line also keeps huge values away from the integer
    // cast.
    double r = std::isfinite(seconds) ? roundHalfToEven(std::max(0.0, static_cast<double>(seconds))) : 1e9;
    const long long timeBonus = r >= 100.0 ? 0 : 100 - static_cast<long long>(r);
    // With weight 4, 3 stars and 30.5 seconds, the time rounds to 30, the bonus is 70 and the
    // score is (400 + 100) * 3 + 70 = 1570. No comparison is made with an earlier score, so a
    // worse replay lowers it.
    levelScores.set(key, clampToInt((weight * 100 + 100) * *stars + timeBonus));

    // The total is summed afresh from the table rather than added to, so replaying a level does
    // not count it twice.
    long long total = 0;
    for (const auto& [k, score] : levelScores) total += score;
    Player.Score = clampToInt(total);
}

int GameState::GetBonusLevelThreshold(int levelId) const {
    const std::optional<LevelId> level = LevelId::fromNumber(levelId);
    return level ? level->bonusStarThreshold() : 0;
}

// Gives text such as "_0:3,_1:2". Nothing is escaped, so a key must not contain a comma or a
// colon.
std::string GameState::pack(const LevelTable& table) {
    std::string out;
    for (const auto& [key, value] : table) {
        if (!out.empty()) out += ',';
        out += key;
        out += ':';
        out += std::to_string(value);
    }
    return out;
}

// Adds to the table without clearing it first. From "_0:3,,_1:2:9,_2" it sets _0 to 3 and _1 to 2,
// passes over the empty piece silently, and logs and skips "_2", which has no value; one broken
// piece does not cost the others.
void GameState::unpack(std::string_view packed, LevelTable& into) {
    while (!packed.empty()) {
        size_t comma = packed.find(',');
        std::string_view piece = packed.substr(0, comma);
        packed = comma == std::string_view::npos ? std::string_view{} : packed.substr(comma + 1);
        if (piece.empty()) continue;
        size_t colon = piece.find(':');
        std::string_view key = piece.substr(0, colon);
        std::string_view valueText;
        if (colon != std::string_view::npos) {
            valueText = piece.substr(colon + 1);
            valueText = valueText.substr(0, valueText.find(':'));  // parts after a second colon are not read
        }
        int value = 0;
        if (colon == std::string_view::npos || !parseInt(valueText, value)) {
            PuzzleLog::errorf("GameState unpack: broken piece [{}] skipped", piece);
            continue;
        }
        if (Constants::debugEnabled) PuzzleLog::infof("GameState unpack [{}] = {}", key, value);
        into.set(std::string(key), value);
    }
}

void GameState::beforeWrite() {
    // Both strings are rebuilt from the tables, so a change made directly to a string is lost
    // here.
    s_levelStars = pack(levelStars);
    s_levelScores = pack(levelScores);
    if (Constants::debugEnabled) {
        PuzzleLog::infof("GameState Packed to [{}]", *s_levelStars);
        PuzzleLog::infof("GameState Packed to [{}]", *s_levelScores);
    }
}

void GameState::afterLoad() {
    if (Constants::debugEnabled) {
        PuzzleLog::infof("GameState is packed as [{}]", s_levelStars.value_or(""));
        PuzzleLog::infof("GameState is packed as [{}]", s_levelScores.value_or(""));
    }
    // The strings are optional and are dereferenced below, so a missing one is logged and replaced
    // by an empty one, which leaves its table as it is.
    if (!s_levelStars) {
        PuzzleLog::error("GAMESTATE AFTERLOAD CALLED WITH NULL s_levelStars");
        s_levelStars = "";
    }
    if (!s_levelScores) {
        PuzzleLog::error("GAMESTATE AFTERLOAD CALLED WITH NULL s_levelScores");
        s_levelScores = "";
    }
    unpack(*s_levelStars, levelStars);
    unpack(*s_levelScores, levelScores);
    // Whatever the record held for these two is dropped, so a menu section or level chosen in an
    // earlier run does not carry over.
    menuOpenDirectSection = -1;
    currentPlayLevel = -1;
}

// --- level catalogue --------------------------------------------------------------------------

int GameState::GetBonusLevelArrayIndex(int levelId) {
    // Any valid level number is answered with its catalogue index, not just a bonus level's; -1
    // means the number names no level.
    const std::optional<LevelId> level = LevelId::fromNumber(levelId);
    return level ? level->catalogueIndex() : -1;
}

std::optional<int> GameState::catalogueIndex(std::string_view levelID, std::string_view operation) {
    int index = -1;
    // The first character is dropped whatever it is ("_5" and "x5" both name row 5).
    if (levelID.empty() || !parseInt(levelID.substr(1), index) || index < 0 || index >= LevelId::Count) {
        PuzzleLog::errorf("GameState {}: level key [{}] is not in the catalogue", operation, levelID);
        return std::nullopt;
    }
    return index;
}

const LevelRow* GameState::row(std::string_view levelID, std::string_view operation) {
    // The tutorial is tested first because its key holds no number and its row is kept apart from
    // the numbered ones. The operation name serves only the log line for an unknown key.
    if (levelID == kTutorialKey) return &LevelCatalogue::tutorial();
    std::optional<int> index = catalogueIndex(levelID, operation);
    return index ? &LevelCatalogue::rows()[static_cast<size_t>(*index)] : nullptr;
}

std::string GameState::getLevelFilename(std::string_view levelID) const {
    const LevelRow* r = row(levelID, "getLevelFilename");
    return r ? std::string(r->file) : "";
}

std::string GameState::getExplanationResourceName(std::string_view levelID) const {
    const LevelRow* r = row(levelID, "getExplanationResourceName");
    if (!r) return "";
    // The tutorial's script is named without the folder.
    return levelID == kTutorialKey ? std::string(r->explanation)
                                   : "Explanations/" + std::string(r->explanation);
}

std::string GameState::getLevelInfo(std::string_view levelID) const {
    // Answered before any lookup, so the tutorial's text needs neither the info resource nor the
    // localization hook.
    if (levelID == kTutorialKey) return std::string(kTutorialInfo);
    const LevelRow* r = row(levelID, "getLevelInfo");
    if (!r) return "";
    if (r->info.empty()) {
        // The bonus levels have no info text; their result page does not ask for one.
        PuzzleLog::errorf("GameState getLevelInfo: level key [{}] has no info text", levelID);
        return "";
    }
    std::string path = "Infos/" + std::string(r->info);
    const PuzzleHost& host = PuzzleHost::current();
    // Host hooks may be unset; a missing loader is then handled like a missing resource.
    std::optional<std::string> content = host.loadText ? host.loadText(path) : std::nullopt;
    if (!content) {
        PuzzleLog::errorf("GameState getLevelInfo: the info resource [{}] is missing", path);
        return "";
    }
    // The resource holds one text key; the line break an editor leaves at its end is not part
    // of it.
    std::string_view key = *content;
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.remove_suffix(1);
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.front()))) key.remove_prefix(1);
    // The key is a view into content, so content has to stay alive and unchanged until this call
    // is done.
    std::optional<std::string> text = host.localize ? host.localize(key) : std::nullopt;
    if (!text) {
        PuzzleLog::errorf("GameState getLevelInfo: no localization service for [{}]", key);
        return "";
    }
    return *text;
}

std::string GameState::getLevelThing(std::string_view levelID) const {
    const LevelRow* r = row(levelID, "getLevelThing");
    return r ? std::string(r->thing) : "";
}

std::string GameState::getThingsAdditionalDirection(std::string_view levelID) const {
    const LevelRow* r = row(levelID, "getThingsAdditionalDirection");
    // Cargo, like weather below, is kept in the row as a typed value and given out by name.
    return r ? std::string(cargoActionName(r->cargo)) : "";
}

std::string GameState::getLevelWeather(std::string_view levelID) const {
    const LevelRow* r = row(levelID, "getLevelWeather");
    return r ? std::string(weatherName(r->weather)) : "";
}

std::string GameState::getLevelType(std::string_view levelID) const {
    const LevelRow* r = row(levelID, "getLevelType");
    // The kind is reached through a pointer that is not tested, so every catalogue row must have
    // one set.
    return r ? std::string(r->kind->name) : "";
}

std::string GameState::getLevelDecorativeSceneName(std::string_view levelID) const {
    const LevelRow* r = row(levelID, "getLevelDecorativeSceneName");
    return r ? std::string(r->decorativeScene) : "";
}

}  // namespace ferlow
