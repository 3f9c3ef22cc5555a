// The progress record: catalogue look-ups, star counts, scoring and the packed tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "game/localization/Service.hpp"
#include "game/puzzle/DebugSwitch.hpp"
#include "game/puzzle/GameState.hpp"

namespace ferlow {
namespace {

using Getter = std::string (GameState::*)(std::string_view) const;

// Exercises the progress record from three sides: look-ups in the level catalogue by text key,
// star counts and scores computed from the entries of a level table, and the packed strings in
// which those tables are saved. Stars go in through setLevelStars, SetLevelScores reads them for
// the level in currentPlayLevel, and beforeWrite and afterLoad move the tables to and from their
// strings. Bad keys and broken pieces are expected to leave an error line in the log and not to
// stop the caller.
struct CatalogueCase {
    const char* getter;
    Getter get;
    const char* key;
    const char* expected;
};

TEST(LevelCatalogue, LooksUpByCatalogueIndexAndTutorial) {
    // The number in a key is a row of the catalogue, not a level number: "_24" is the first bonus
    // row, which belongs to level 100. The first character is skipped unread, and "tutorial" is
    // matched as a whole word.
    const CatalogueCase cases[] = {
        {"file", &GameState::getLevelFilename, "_0", "Biometano_1.lvl"},
        {"file", &GameState::getLevelFilename, "_23", "Efficienza_Energetica_12.lvl"},
        {"file", &GameState::getLevelFilename, "_24", "Biometano_B1.lvl"},
        {"file", &GameState::getLevelFilename, "_27", "Efficienza_Energetica_B2.lvl"},
        {"file", &GameState::getLevelFilename, "tutorial", "tutorial.lvl"},
        {"file", &GameState::getLevelFilename, "x5", "Biometano_6.lvl"},  // any first character
        {"explanation", &GameState::getExplanationResourceName, "_12", "Explanations/exp_efficienza_1"},
        {"explanation", &GameState::getExplanationResourceName, "_25", "Explanations/"},
        {"explanation", &GameState::getExplanationResourceName, "tutorial", "exp_tutorial"},
        {"thing", &GameState::getLevelThing, "_3", "tractor"},
        {"thing", &GameState::getLevelThing, "_6", ""},
        {"thing", &GameState::getLevelThing, "_26", "neon"},
        {"thing", &GameState::getLevelThing, "tutorial", "car"},
        {"direction", &GameState::getThingsAdditionalDirection, "_0", "reverse"},
        {"direction", &GameState::getThingsAdditionalDirection, "_1", "disable"},
        {"direction", &GameState::getThingsAdditionalDirection, "_5", "forward"},
        {"direction", &GameState::getThingsAdditionalDirection, "_9", ""},
        {"weather", &GameState::getLevelWeather, "_14", "rain"},
        {"weather", &GameState::getLevelWeather, "_15", "sun"},
        {"weather", &GameState::getLevelWeather, "_23", "snow"},
        {"weather", &GameState::getLevelWeather, "_12", ""},
        {"type", &GameState::getLevelType, "_8", "pipes"},
        {"type", &GameState::getLevelType, "_13", "neon"},
        {"type", &GameState::getLevelType, "_24", "pipes"},
        {"type", &GameState::getLevelType, "tutorial", "roads"},
        {"decorator", &GameState::getLevelDecorativeSceneName, "_0", "Level1"},
        {"decorator", &GameState::getLevelDecorativeSceneName, "_27", "LevelBE2"},
        {"decorator", &GameState::getLevelDecorativeSceneName, "tutorial", "Autogen"},
        {"info", &GameState::getLevelInfo, "tutorial", "Questo è il livello Tutorial."},
    };
    GameState state;
    // Calls the getter through its member pointer, so one table covers getters that share a
    // signature; the getter's name is there only for the failure message.
    for (const auto& c : cases) EXPECT_EQ((state.*c.get)(c.key), c.expected) << c.getter << " " << c.key;
}

TEST(LevelCatalogue, KeyOutsideTheTableGivesEmptyTextAndAnErrorLine) {
    GameState state;
    // In order: two numbers past the last row 27, a negative one, a key with no first character,
    // two without digits, digits followed by a letter, and a number too large for int.
    for (const char* key : {"_100", "_28", "_-1", "", "_", "_abc", "_5x", "_99999999999"}) {
        engine::LogCapture log;
        EXPECT_EQ(state.getLevelFilename(key), "") << key;
        EXPECT_EQ(state.getExplanationResourceName(key), "") << key;
        EXPECT_EQ(state.getLevelInfo(key), "") << key;
        // Three look-ups were made with this key, and each logs one error. The capture is created
        // anew for each key, so the count does not add up over the loop.
        EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 3u) << key;
    }
}

TEST(LevelCatalogue, BonusLevelArrayIndex) {
    // Bonus levels take the rows after the 24 regular ones, two for each world: 100 and 101 give
    // 24 and 25, 200 and 201 give 26 and 27. Other numbers give -1.
    const std::pair<int, int> cases[] = {{100, 24}, {101, 25}, {200, 26}, {201, 27}, {102, -1}, {-1, -1}};
    for (auto [level, index] : cases) EXPECT_EQ(GameState::GetBonusLevelArrayIndex(level), index) << level;
}

TEST(LevelCatalogue, InfoIsTheLocalizedTextOfTheKeyInTheResource) {
    engine::HeadlessApp app;  // asset root from the environment
    Service* service = Service::CreateInstance("en");
    ASSERT_NE(service, nullptr);
    GameState state;
    std::string info = state.getLevelInfo("_0");
    EXPECT_FALSE(info.empty());
    // The catalogue holds a text key, not the text itself, so the result depends on the language
    // the service was created with.
    EXPECT_EQ(info, service->GetText("info_biometano_1"));
    EXPECT_EQ(state.getLevelInfo("_23"), service->GetText("info_efficienza_12"));

    engine::LogCapture log;
    EXPECT_EQ(state.getLevelInfo("_24"), "");  // bonus levels have no info text
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 1u);
}

TEST(Progress, FreshRecordDefaults) {
    GameState s;
    EXPECT_TRUE(s.IsNewPlayer());
    EXPECT_TRUE(s.soundActive && s.musicActive && s.notificationsActive);
    EXPECT_FALSE(s.IsRegistered || s.korvelInfoSeen || s.forcedBootToLevelZero);
    EXPECT_EQ(s.currentPlayLevel, -1);
    EXPECT_EQ(s.menuOpenDirectSection, -1);
    // The packed string is absent, which is not the same as empty, until beforeWrite fills it.
    EXPECT_FALSE(s.s_levelStars.has_value());
    // True means locked. The answer follows from whether the key has an entry, not from its stars,
    // as the next test shows with an entry of 0.
    EXPECT_TRUE(s.getLevelLockStatus("_0"));
    EXPECT_EQ(s.getLevelStars("_0"), 0);
    EXPECT_FALSE(s.HasLevelScore("_0"));
}

TEST(Progress, StarsLockStatusAndAnnouncedBonus) {
    GameState s;
    // An entry of 0 stars still counts as an entry: it ends the lock and makes the record no
    // longer that of a new player.
    s.setLevelStars("_100", 0);  // announced, not won
    EXPECT_FALSE(s.getLevelLockStatus("_100"));
    EXPECT_EQ(s.getLevelStars("_100"), 0);
    EXPECT_FALSE(s.IsNewPlayer());
    s.setLevelStars("_100", 2);
    s.setLevelStars("_100", 1);  // replaces; keeping the better is the caller's job
    EXPECT_EQ(s.getLevelStars("_100"), 1);
}

TEST(Progress, WorldStarCountClampsTopGradeAndCountsOwnBonusLevels) {
    GameState s;
    for (int level = 0; level < 12; ++level) s.setLevelStars("_" + std::to_string(level), 2);
    s.setLevelStars("_100", 4);
    s.setLevelStars("_12", 4);  // the other world
    s.setLevelStars("_200", 4);
    // Twelve levels with 2 stars give 24, and level 100 adds 3, since a rating of 4 counts as 3
    // stars here: 27 in all. Levels 12 and 200 belong to world 1 and add nothing.
    EXPECT_EQ(s.GetWorldStarCount(0), 27);
    EXPECT_GE(s.GetWorldStarCount(0), s.GetBonusLevelThreshold(101));
    // Levels 12 and 200 were each rated 4 and count 3 each.
    EXPECT_EQ(s.GetWorldStarCount(1), 6);
    EXPECT_EQ(s.GetBonusLevelThreshold(100), 24);
    EXPECT_EQ(s.GetBonusLevelThreshold(201), 26);
}

TEST(Progress, TotalStarCountSumsKeysZeroToCountMinusOneUnclamped) {
    GameState s;
    s.setLevelStars("_0", 4);
    s.setLevelStars("_1", 2);
    s.setLevelStars("_100", 4);  // bonus: not counted, but it makes n = 3
    // Three entries make the loop read "_0", "_1" and "_2": 4 + 2 + 0. The rating of 4 is not cut
    // to 3 as it is in GetWorldStarCount.
    EXPECT_EQ(s.GetTotalStarCount(), 6);
    s.setLevelStars("_2", 1);
    s.setLevelStars("_5", 1);  // n = 5: _5 is outside 0..4
    // Five entries now, so "_0" to "_4" are read: 4 + 2 + 1, with no entry for "_3" and "_4".
    EXPECT_EQ(s.GetTotalStarCount(), 7);
}

TEST(Progress, SetLevelScores) {
    struct Case {
        int level, stars;
        float seconds;
        int score;
    };
    // The score is (weight * 100 + 100) * stars plus a time bonus of 100 less the rounded seconds,
    // never below 0. Level 201 has weight 13, so 1400 * 4 = 5600 with no bonus at 130 seconds;
    // level 23 gives 1200 * 4 + 90 = 4890. Halves round to the even neighbour: 40.5 becomes 40 and
    // leaves 60, 41.5 becomes 42 and leaves 58.
    const Case cases[] = {
        {5, 2, 40.4f, 1260},                           // (500 + 100) * 2 + 60
        {201, 4, 130.0f, 5600}, {100, 1, 0.0f, 1400},  // bonus weight 12
        {0, 1, 0.5f, 200},                             // 0.5 rounds to 0
        {0, 1, 40.5f, 160},                            // to the even neighbour
        {0, 1, 41.5f, 158},     {0, 1, 99.5f, 100},    // 100: no time bonus
        {0, 1, 150.0f, 100},    {23, 4, 10.0f, 4890},  // weight 11
    };
    for (const auto& c : cases) {
        GameState s;
        s.currentPlayLevel = c.level;
        // The stars must be in the table before SetLevelScores runs, because it takes the rating
        // from there and not from an argument.
        s.setLevelStars("_" + std::to_string(c.level), c.stars);
        s.SetLevelScores(c.seconds);
        EXPECT_EQ(s.GetLevelScore("_" + std::to_string(c.level)), c.score) << c.level << " " << c.seconds;
        EXPECT_EQ(s.Player.Score, c.score);
    }
}

TEST(Progress, ReplayOverwritesTheScoreAndTheTotalFollows) {
    GameState s;
    s.setLevelStars("_0", 4);
    s.currentPlayLevel = 0;
    s.SetLevelScores(10.0f);  // 400 + 90
    s.setLevelStars("_1", 2);
    s.currentPlayLevel = 1;
    s.SetLevelScores(20.0f);  // 400 + 80
    EXPECT_EQ(s.Player.Score, 970);
    // Level 0 again, faster but with a lower rating: the caller keeps the stars, the score is
    // recomputed from them and the new time, and replaces the old one.
    s.currentPlayLevel = 0;
    s.SetLevelScores(5.0f);
    EXPECT_EQ(s.GetLevelScore("_0"), 495);
    // The total is summed from the stored scores, 495 + 480, so the old 490 of level 0 is not
    // counted a second time.
    EXPECT_EQ(s.Player.Score, 975);
}

TEST(Progress, ScoringALevelWithoutStarsRecordsNothing) {
    GameState s;
    s.currentPlayLevel = 3;
    engine::LogCapture log;
    s.SetLevelScores(10.0f);
    // No entry is made, not even one of 0, so HasLevelScore can still tell a level that was never
    // scored.
    EXPECT_FALSE(s.HasLevelScore("_3"));
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 1u);
}

TEST(PackedTables, RoundTripKeepsKeysValuesAndOrder) {
    GameState s;
    s.setLevelStars("_2", 0);
    s.setLevelStars("_0", 4);
    s.setLevelStars("_1", 2);
    s.setLevelStars("_2", 1);  // keeps its first position
    s.beforeWrite();
    // Entries are written in order of first insertion, not by level number; setting "_2" again
    // changed its value and left it in front.
    EXPECT_EQ(*s.s_levelStars, "_2:1,_0:4,_1:2");
    EXPECT_EQ(*s.s_levelScores, "");

    LevelTable back;
    GameState::unpack(*s.s_levelStars, back);
    // Compared with the live table, so an entry lost or altered on either way shows up.
    EXPECT_EQ(back, s.levelStars);
}

TEST(PackedTables, BrokenPiecesAreSkippedWithAnErrorLine) {
    struct Case {
        const char* packed;
        std::vector<LevelTable::Entry> entries;
        size_t errors;
    };
    // An error is counted for each piece that is dropped. Empty pieces between commas are passed
    // over silently, and a negative value is accepted as a number.
    const Case cases[] = {
        {"", {}, 0},
        {",,_0:4,,", {{"_0", 4}}, 0},
        {"_0:4,_0:2", {{"_0", 2}}, 0},              // a repeated key keeps the last value
        {"_0:1:9", {{"_0", 1}}, 0},                 // parts after the value are not read
        {"_0,_1:2", {{"_1", 2}}, 1},                // no colon
        {"_0:x,_1:,_2:3", {{"_2", 3}}, 2},          // not a number, empty
        {"_0:99999999999,_1:-2", {{"_1", -2}}, 1},  // out of range
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        LevelTable table;
        GameState::unpack(c.packed, table);
        EXPECT_EQ(std::vector<LevelTable::Entry>(table.begin(), table.end()), c.entries) << c.packed;
        EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), c.errors) << c.packed;
    }
}

TEST(PackedTables, AfterLoadReportsMissingStringsAndForgetsThePlayedLevel) {
    GameState s;
    s.currentPlayLevel = 4;
    s.menuOpenDirectSection = 1;
    engine::LogCapture log;
    s.afterLoad();
    EXPECT_TRUE(log.contains("GAMESTATE AFTERLOAD CALLED WITH NULL s_levelStars"));
    EXPECT_TRUE(log.contains("GAMESTATE AFTERLOAD CALLED WITH NULL s_levelScores"));
    // The played level and the menu section to open belong to one run, so afterLoad puts both back
    // to -1 whatever they held.
    EXPECT_EQ(s.currentPlayLevel, -1);
    EXPECT_EQ(s.menuOpenDirectSection, -1);
    EXPECT_TRUE(s.IsNewPlayer());
}

TEST(PackedTables, DebugLinesOnlyWithTheDebugSwitch) {
    GameState s;
    s.setLevelStars("_0", 4);
    {
        // This block ends the first capture before the switch is turned on, so it sees only the
        // calls made with the switch off.
        engine::LogCapture log;
        s.beforeWrite();
        s.afterLoad();
        EXPECT_TRUE(log.lines().empty());
    }
    Constants::debugEnabled = true;
    engine::LogCapture log;
    s.beforeWrite();
    GameState loaded;
    // Only the packed strings are handed over, so the unpack lines can come from nowhere but
    // afterLoad.
    loaded.s_levelStars = s.s_levelStars;
    loaded.s_levelScores = s.s_levelScores;
    loaded.afterLoad();
    // The switch is global to the process, so it goes back off before the test ends and later
    // tests start without debug lines.
    Constants::debugEnabled = false;
    EXPECT_TRUE(log.contains("GameState Packed to [_0:4]"));
    EXPECT_TRUE(log.contains("GameState Packed to []"));
    EXPECT_TRUE(log.contains("GameState is packed as [_0:4]"));
    EXPECT_TRUE(log.contains("GameState unpack [_0] = 4"));
}

}  // namespace
}  // namespace ferlow
