// The developer entry with autoplay, as `ferlow --level N --autoplay --headless` runs it, over
// every level of the catalogue: each is played through the input path to the top rating, and
// the result is in the saved preferences and the analytics file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/LevelEntry.hpp"
#include "engine/analytics/Analytics.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "game/core/GameState.hpp"
#include "game/core/PersistenceManager.hpp"
#include "game/localization/Service.hpp"

using namespace ferlow;

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, AutoplayReachesTheTopRatingAndSavesIt) {
    const int level = GetParam();
    {
        engine::HeadlessApp headless;
        engine::Analytics::reset();
        engine::LogCapture log;
        ASSERT_EQ(prepareLevelEntry(headless.app(), level, true), 0) << level;
        ASSERT_TRUE(headless.start()) << level;
        // Four times the game's pace: the same steps in a quarter of the frames (this runs 28
        // times, under the sanitizers too).
        engine::Time::setTimeScale(4.0f);
        ASSERT_TRUE(headless.runUntil([&] { return headless.app().quitting(); }, 30000)) << "level " << level;
        EXPECT_EQ(headless.app().exitCode(), 0) << level;

        // What is on disk, read back as the game would at its next start.
        const GameState saved = PersistenceManager::instance().loadGameState();
        const std::string key = GameState::levelKey(level);
        EXPECT_EQ(saved.getLevelStars(key), 4) << level;
        const int weight = level < 100 ? level % 12 : level % 100 + 12;
        const int score = saved.GetLevelScore(key);
        EXPECT_GE(score, (weight * 100 + 100) * 4) << level;
        EXPECT_LE(score, (weight * 100 + 100) * 4 + 100) << level;
        EXPECT_EQ(saved.Player.Score, score) << level;

        const std::string events = readFile(engine::Analytics::filePath());
        EXPECT_NE(events.find(R"("status":"Start")"), std::string::npos) << level;
        EXPECT_NE(events.find(R"("status":"Complete")"), std::string::npos) << level;
        EXPECT_NE(events.find(R"("stars4"])"), std::string::npos) << level;
        // Every explanation and tutorial ran to its end without a script error.
        for (const auto& line : log.texts(engine::LogLevel::Error))
            EXPECT_EQ(line.find("AzureService"), 0u) << "level " << level << ": " << line;
    }
    engine::SceneManager::instance().clearBuildList();
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryLevel,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                           19, 20, 21, 22, 23, 100, 101, 200, 201),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

TEST(LevelEntry, ANumberOutsideTheCatalogueIsRefused) {
    engine::HeadlessApp headless;
    for (int level : {-1, 24, 99, 102, 202, 300})
        EXPECT_EQ(prepareLevelEntry(headless.app(), level, false), 2) << level;
    for (int level : {0, 23, 100, 101, 200, 201}) EXPECT_TRUE(isPlayableLevelNumber(level)) << level;
}
