/*
 * Keeps the player's progress, a table of stars and a table of scores by level key, and answers
 * what each level is made of from constant columns that share one row order. In play only the two
 * tables change; beforeWrite packs them into strings for the save and afterLoad parses those
 * strings back. Questions about a level turn its key into a row number through catalogueIndex,
 * which logs a bad key, and the caller then gets an empty string. Scoring has an order:
 * currentPlayLevel and the level's stars must be set before SetLevelScores, which also refreshes
 * the player's total.
 */
#include "game/core/GameState.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Log.hpp"
#include "engine/resources/Resources.hpp"
#include "game/localization/Service.hpp"
#include "game/menus/Constants.hpp"

namespace ferlow {
namespace {

using CatalogueColumn = std::array<std::string_view, GameState::CatalogueSize>;

// The level catalogue, one array per column, indexed by catalogue index.
constexpr CatalogueColumn kLevels = {
    "Biometano_1.lvl", "Biometano_2.lvl", "Biometano_3.lvl", "Biometano_4.lvl",
    "Biometano_5.lvl", "Biometano_6.lvl", "Biometano_7.lvl", "Biometano_8.lvl",
    "Biometano_9.lvl", "Biometano_10.lvl", "Biometano_11.lvl", "Biometano_12.lvl",
    "Efficienza_Energetica_1.lvl", "Efficienza_Energetica_2.lvl", "Efficienza_Energetica_3.lvl",
    "Efficienza_Energetica_4.lvl", "Efficienza_Energetica_5.lvl", "Efficienza_Energetica_6.lvl",
    "Efficienza_Energetica_7.lvl", "Efficienza_Energetica_8.lvl", "Efficienza_Energetica_9.lvl",
    "Efficienza_Energetica_10.lvl", "Efficienza_Energetica_11.lvl", "Efficienza_Energetica_12.lvl",
    "Biometano_B1.lvl", "Biometano_B2.lvl", "Efficienza_Energetica_B1.lvl", "Efficienza_Energetica_B2.lvl"};

// Row n means the same level in every column, so a row added, removed or moved in one column must
// change in all the others too. The key that selects the row is also the one the stars are stored
// under, so moving a level would hand its saved progress to another. The last four rows, the bonus
// levels, have no explanation.
constexpr CatalogueColumn kExplanations = {
    "exp_biometano_1", "exp_biometano_2", "exp_biometano_3", "exp_biometano_4",
    "exp_biometano_5", "exp_biometano_6", "exp_biometano_7", "exp_biometano_8",
    "exp_biometano_9", "exp_biometano_10", "exp_biometano_11", "exp_biometano_12",
    "exp_efficienza_1", "exp_efficienza_2", "exp_efficienza_3", "exp_efficienza_4",
    "exp_efficienza_5", "exp_efficienza_6", "exp_efficienza_7", "exp_efficienza_8",
    "exp_efficienza_9", "exp_efficienza_10", "exp_efficienza_11", "exp_efficienza_12",
    "", "", "", ""};

// Names of text resources, not the texts themselves: getLevelInfo loads the resource and finds in
// it the key to translate.
constexpr CatalogueColumn kInfos = {
    "info_biometano_1", "info_biometano_2", "info_biometano_3", "info_biometano_4",
    "info_biometano_5", "info_biometano_6", "info_biometano_7", "info_biometano_8",
    "info_biometano_9", "info_biometano_10", "info_biometano_11", "info_biometano_12",
    "info_efficienza_1", "info_efficienza_2", "info_efficienza_3", "info_efficienza_4",
    "info_efficienza_5", "info_efficienza_6", "info_efficienza_7", "info_efficienza_8",
    "info_efficienza_9", "info_efficienza_10", "info_efficienza_11", "info_efficienza_12",
    "", "", "", ""};

// Empty in rows 6 to 8, 24 and 25, the same rows whose type in kTypes is "pipes"; rows of type
// "neon" have the thing "neon". Change the two columns together.
constexpr CatalogueColumn kThings = {
    "truck", "truck", "truck", "tractor", "tractor", "tractor", "", "", "", "car", "car", "car",
    "car", "neon", "neon", "car", "neon", "neon", "car", "neon", "neon", "car", "neon", "neon",
    "", "", "neon", "neon"};

// Filled only for rows 0 to 5, the ones with a truck or a tractor.
constexpr CatalogueColumn kThingsAdditionalDirection = {
    "reverse", "disable", "forward", "reverse", "disable", "forward", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "", ""};

// Only rows 14 to 17 and 19 to 23 name a weather; an empty entry is a valid answer and is not
// logged.
constexpr CatalogueColumn kWeather = {
    "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "rain", "sun", "sun", "sun", "", "rain", "rain", "snow", "snow", "snow",
    "", "", "", ""};

constexpr CatalogueColumn kTypes = {
    "roads", "roads", "roads", "roads", "roads", "roads", "pipes", "pipes", "pipes", "roads", "roads", "roads",
    "roads", "neon", "neon", "roads", "neon", "neon", "roads", "neon", "neon", "roads", "neon", "neon",
    "pipes", "pipes", "neon", "neon"};

constexpr CatalogueColumn kDecorators = {
    "Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level7", "Level8",
    "Level9", "Level10", "Level11", "Level12", "Level13", "Level14", "Level15", "Level16",
    "Level17", "Level18", "Level19", "Level20", "Level21", "Level22", "Level23", "Level24",
    "LevelBB1", "LevelBB2", "LevelBE1", "LevelBE2"};

// The tutorial level is not in the table; its values are fixed.
constexpr std::string_view kTutorialKey = "tutorial";
// Finished text, unlike the entries of kInfos, so it reaches the player without passing through
// the localization service.
constexpr std::string_view kTutorialInfo = "Questo è il livello Tutorial.";

// Reads a decimal 32-bit integer, with an optional sign, and nothing else.
bool parseInt(std::string_view text, int& out) {
    // from_chars takes a minus sign but no plus, so one plus is removed by hand: "+7" gives 7,
    // while "++7" is refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // Both tests are needed: ec catches a number too large for an int, ptr catches leftovers. For
    // "12a" the result is false although out already holds 12, so callers must not use out after a
    // failure.
    return ec == std::errc() && ptr == end;
}

// Sums and products are built in long long and narrowed here, so an extreme value stops at the
// limit of int instead of wrapping round.
int clampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Seconds to the nearest whole number, a half going to the even neighbour.
double roundHalfToEven(double seconds) {
    double lower = std::floor(seconds);
    double diff = seconds - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1.0;
    // Reached only at exactly one half: 2.5 has the even floor 2 and stays 2, 3.5 has the odd
    // floor 3 and becomes 4.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

}  // namespace

// --- progress ---------------------------------------------------------------------------------

bool GameState::getLevelLockStatus(std::string_view levelID) const { return !levelStars.contains(levelID); }

// Gives 0 both for a locked level and for an open one without stars; getLevelLockStatus tells them
// apart.
int GameState::getLevelStars(std::string_view levelID) const {
    const int* stars = levelStars.find(levelID);
    return stars ? *stars : 0;
}

// Any stored entry opens the level, even one of 0 stars, because the lock test asks only whether
// the key is present. The number is stored without a range check.
void GameState::setLevelStars(const std::string& levelID, int stars) { levelStars.set(levelID, stars); }

// World 0 covers levels 0 to 11 and the bonus ids from 100, world 1 covers 12 to 23 and the bonus
// ids from 200. Each level counts for 0 to 3 stars here whatever number is stored, so an odd value
// in a save cannot inflate the sum.
int GameState::GetWorldStarCount(int world) const {
    int total = 0;
    auto add = [&](int level) {
        if (const int* stars = levelStars.find(levelKey(level))) total += std::clamp(*stars, 0, 3);
    };
    for (int level = world * 12; level <= world * 12 + 11; ++level) add(level);
    for (int k = 0; k < Constants::BonusLevelCountPerWorld; ++k) add((world + 1) * 100 + k);
    return total;
}

int GameState::GetTotalStarCount() const {
    long long total = 0;
    int n = static_cast<int>(std::min<std::size_t>(levelStars.size(), std::numeric_limits<int>::max()));
    for (int k = 0; k < n; ++k)
        if (const int* stars = levelStars.find(levelKey(k))) total += *stars;
    return clampToInt(total);
}

int GameState::GetLevelScore(std::string_view levelId) const {
    const int* score = levelScores.find(levelId);
    return score ? *score : 0;
}

// The score is (weight + 1) * 100 per star plus up to 100 points for speed. Level 14 with 3 stars
// in 42.4 seconds has weight 2, so it earns 300 * 3 + (100 - 42) = 958.
void GameState::SetLevelScores(float seconds) {
    const int level = currentPlayLevel;
    const std::string key = levelKey(level);
    const int* stars = levelStars.find(key);
    if (!stars) {
        // The caller stores the rating first; without one there is nothing to score.
        engine::Log::errorf("GameState SetLevelScores: level [{}] has no stars; score not recorded", key);
        return;
    }
    // Ordinary levels weigh 0 to 11 by their place in the world, and bonus levels carry on from
    // 12: level 23 weighs 11, level 101 weighs 13.
    const long long weight = level <= 99 ? level % 12 : (level % 100) + 12;
    // A negative time counts as 0, and an infinite or NaN time becomes so long that it earns no
    // bonus. The test against 100 comes before the cast because a huge double does not fit a long
    // long.
    double r = std::isfinite(seconds) ? roundHalfToEven(std::max(0.0, static_cast<double>(seconds))) : 1e9;
    const long long timeBonus = r >= 100.0 ? 0 : 100 - static_cast<long long>(r);
    levelScores.set(key, clampToInt((weight * 100 + 100) * *stars + timeBonus));

    // The total is rebuilt from the whole table, not raised by the new score, so Player.Score
    // follows from levelScores alone.
    long long total = 0;
    for (const auto& [k, score] : levelScores) total += score;
    Player.Score = clampToInt(total);
}

// Only the last two digits of the id matter, so 101 and 201 need the same number of stars: the
// base threshold plus one increment.
int GameState::GetBonusLevelThreshold(int levelId) const {
    return Constants::BonusLevelStarThreshold + (levelId % 100) * Constants::BonusLevelStarThresholdIncrement;
}

// Writes "key:value" pieces joined by commas, such as "_0:3,_1:2"; an empty table gives an empty
// string. Nothing is escaped, so a key must contain neither a comma nor a colon, or unpack would
// split it.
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

// A broken piece costs only itself: "_0:3,,_1:x,_2:1:9" stores 3 for _0, passes over the empty
// piece, logs _1 and stores 1 for _2. The table is not emptied first, so entries already in it
// that the text does not name stay.
void GameState::unpack(std::string_view packed, LevelTable& into) {
    while (!packed.empty()) {
        size_t comma = packed.find(',');
        std::string_view piece = packed.substr(0, comma);
        // The npos test ends the loop: npos + 1 wraps to 0, and without the test the last piece
        // would be cut off and read again forever.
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
            engine::Log::errorf("GameState unpack: broken piece [{}] skipped", piece);
            continue;
        }
        if (Constants::debugEnabled) engine::Log::infof("GameState unpack [{}] = {}", key, value);
        into.set(std::string(key), value);
    }
}

// Has to run before the object is saved, since changes to the tables do not reach the strings
// until then.
void GameState::beforeWrite() {
    s_levelStars = pack(levelStars);
    s_levelScores = pack(levelScores);
    if (Constants::debugEnabled) {
        engine::Log::infof("GameState Packed to [{}]", *s_levelStars);
        engine::Log::infof("GameState Packed to [{}]", *s_levelScores);
    }
}

void GameState::afterLoad() {
    if (Constants::debugEnabled) {
        engine::Log::infof("GameState is packed as [{}]", s_levelStars.value_or(""));
        engine::Log::infof("GameState is packed as [{}]", s_levelScores.value_or(""));
    }
    // A string that is absent is reported as an error, while an empty one is the normal form of a
    // table without entries. Both load as no entries, and after this step the strings can be
    // dereferenced.
    if (!s_levelStars) {
        engine::Log::error("GAMESTATE AFTERLOAD CALLED WITH NULL s_levelStars");
        s_levelStars = "";
    }
    if (!s_levelScores) {
        engine::Log::error("GAMESTATE AFTERLOAD CALLED WITH NULL s_levelScores");
        s_levelScores = "";
    }
    unpack(*s_levelStars, levelStars);
    unpack(*s_levelScores, levelScores);
    // These two describe the running session, so they return to -1 on each load, whatever the save
    // contained.
    menuOpenDirectSection = -1;
    currentPlayLevel = -1;
}

// --- level catalogue --------------------------------------------------------------------------

int GameState::GetBonusLevelArrayIndex(int levelId) {
    // Bonus rows stand at the end of the catalogue, world after world. With 28 rows, two bonus
    // levels per world and four in all, id 100 gives 0 + 28 + 0 - 4 = 24 and id 201 gives 1 + 28 +
    // 2 - 4 = 27.
    return (levelId % 100) + CatalogueSize + (levelId / 100 - 1) * Constants::BonusLevelCountPerWorld -
           Constants::BonusLevelCount;
}

// A returned index lies within the columns, so callers use it without another check. The empty
// test has to come first, because substr(1) on an empty view throws. The tutorial key must be
// handled before this call, as it holds no number and would be logged as an error.
std::optional<int> GameState::catalogueIndex(std::string_view levelID, std::string_view operation) {
    int index = -1;
    // The first character is dropped whatever it is ("_5" and "x5" both name row 5).
    if (levelID.empty() || !parseInt(levelID.substr(1), index) || index < 0 || index >= CatalogueSize) {
        engine::Log::errorf("GameState {}: level key [{}] is not in the catalogue", operation, levelID);
        return std::nullopt;
    }
    return index;
}

// An empty result can mean an unknown key or an empty entry in the column; only the unknown key is
// logged. The operation name serves just that message.
std::string GameState::lookUp(std::string_view levelID, Column column, std::string_view operation) const {
    if (levelID == kTutorialKey) {
        switch (column) {
            case Column::Level: return "tutorial.lvl";
            case Column::Explanation: return "exp_tutorial";
            case Column::Info: return std::string(kTutorialInfo);
            case Column::Thing: return "car";
            case Column::Direction: return "";
            case Column::Weather: return "";
            case Column::Type: return "roads";
            case Column::Decorator: return "Autogen";
        }
    }
    std::optional<int> index = catalogueIndex(levelID, operation);
    if (!index) return "";
    // A new Column value needs a case both here and in the tutorial's switch: without one here,
    // table would still be null when it is dereferenced below.
    const CatalogueColumn* table = nullptr;
    switch (column) {
        case Column::Level: table = &kLevels; break;
        case Column::Explanation: table = &kExplanations; break;
        case Column::Info: table = &kInfos; break;
        case Column::Thing: table = &kThings; break;
        case Column::Direction: table = &kThingsAdditionalDirection; break;
        case Column::Weather: table = &kWeather; break;
        case Column::Type: table = &kTypes; break;
        case Column::Decorator: table = &kDecorators; break;
    }
    return std::string((*table)[static_cast<size_t>(*index)]);
}

std::string GameState::getLevelFilename(std::string_view levelID) const {
    return lookUp(levelID, Column::Level, "getLevelFilename");
}

std::string GameState::getExplanationResourceName(std::string_view levelID) const {
    // The tutorial's script is named without the folder.
    if (levelID == kTutorialKey) return lookUp(levelID, Column::Explanation, "getExplanationResourceName");
    std::optional<int> index = catalogueIndex(levelID, "getExplanationResourceName");
    if (!index) return "";
    // Row 4 gives "Explanations/exp_biometano_5", as rows count from 0 and the names from 1.
    return "Explanations/" + std::string(kExplanations[static_cast<size_t>(*index)]);
}

// Takes two steps: the row names a resource, and the resource holds the key that the localization
// service turns into text. Each step that fails is logged and gives an empty string.
std::string GameState::getLevelInfo(std::string_view levelID) const {
    if (levelID == kTutorialKey) return std::string(kTutorialInfo);
    std::optional<int> index = catalogueIndex(levelID, "getLevelInfo");
    if (!index) return "";
    std::string_view info = kInfos[static_cast<size_t>(*index)];
    if (info.empty()) {
        // The bonus levels have no info text; their result page does not ask for one.
        engine::Log::errorf("GameState getLevelInfo: level key [{}] has no info text", levelID);
        return "";
    }
    std::string path = "Infos/" + std::string(info);
    // The trimmed key below is a view into this string, so content must stay alive and unchanged
    // until GetText has returned.
    std::optional<std::string> content = engine::Resources::loadText(path);
    if (!content) {
        engine::Log::errorf("GameState getLevelInfo: the info resource [{}] is missing", path);
        return "";
    }
    // The resource holds one text key; the line break an editor leaves at its end is not part
    // of it.
    std::string_view key = *content;
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.remove_suffix(1);
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.front()))) key.remove_prefix(1);
    const Service* service = Service::Instance();
    if (!service) {
        engine::Log::errorf("GameState getLevelInfo: no localization service for [{}]", key);
        return "";
    }
    return service->GetText(key);
}

std::string GameState::getLevelThing(std::string_view levelID) const {
    return lookUp(levelID, Column::Thing, "getLevelThing");
}

std::string GameState::getThingsAdditionalDirection(std::string_view levelID) const {
    return lookUp(levelID, Column::Direction, "getThingsAdditionalDirection");
}

std::string GameState::getLevelWeather(std::string_view levelID) const {
    return lookUp(levelID, Column::Weather, "getLevelWeather");
}

std::string GameState::getLevelType(std::string_view levelID) const {
    return lookUp(levelID, Column::Type, "getLevelType");
}

std::string GameState::getLevelDecorativeSceneName(std::string_view levelID) const {
    return lookUp(levelID, Column::Decorator, "getLevelDecorativeSceneName");
}

}  // namespace ferlow
