// The developer entry with autoplay, as `ferlow --level N --autoplay --headless` runs it, over
// every level of the catalogue: each is played through the input path to the top rating, and
// the result is in the saved preferences and the analytics file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "LevelScreenHarness.hpp"
#include "app/LevelEntry.hpp"
#include "engine/analytics/Analytics.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Settings.hpp"
#include "engine/core/Time.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/GameState.hpp"

using namespace ferlow;
using ferlow::testing::expectNoErrorLines;

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// A level and its score at the top rating before the time bonus (written out, not computed).
struct TopScore {
    int level;
    int base;
};

class EveryLevel : public ::testing::TestWithParam<TopScore> {};

TEST_P(EveryLevel, AutoplayReachesTheTopRatingAndSavesIt) {
    const int level = GetParam().level;
    const int base = GetParam().base;
    {
        engine::HeadlessApp headless;
        engine::Analytics::reset();
        engine::LogCapture log;
        engine::Settings::set("backend", "offline");
        ASSERT_EQ(prepareLevelEntry(headless.app(), level, true), 0) << level;
        ASSERT_TRUE(headless.start()) << level;
        // Four times the game's pace: the same steps in a quarter of the frames (this runs 28
        // times, under the sanitizers too).
        engine::Time::setTimeScale(4.0f);
        ASSERT_TRUE(headless.runUntil([&] { return headless.app().quitting(); }, 30000)) << "level " << level;
        EXPECT_EQ(headless.app().exitCode(), 0) << level;

        // What is on disk, read back as the game would at its next start.
        const GameState saved = PersistenceManager::instance().loadGameState();
        const std::string key = "_" + std::to_string(level);
        EXPECT_EQ(saved.getLevelStars(key), 4) << level;
        const int score = saved.GetLevelScore(key);
        EXPECT_GE(score, base) << level;
        EXPECT_LE(score, base + 100) << level;
        EXPECT_EQ(saved.Player.Score, score) << level;

        const std::string events = readFile(engine::Analytics::filePath());
        EXPECT_NE(events.find(R"("status":"Start")"), std::string::npos) << level;
        EXPECT_NE(events.find(R"("status":"Complete")"), std::string::npos) << level;
        EXPECT_NE(events.find(R"("stars4"])"), std::string::npos) << level;
        // Every explanation and tutorial ran to its end, every picture and text was found.
        expectNoErrorLines(log);
    }
    engine::SceneManager::instance().clearBuildList();
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, EveryLevel,
    ::testing::Values(TopScore{0, 400}, TopScore{1, 800}, TopScore{2, 1200}, TopScore{3, 1600},
                      TopScore{4, 2000}, TopScore{5, 2400}, TopScore{6, 2800}, TopScore{7, 3200},
                      TopScore{8, 3600}, TopScore{9, 4000}, TopScore{10, 4400}, TopScore{11, 4800},
                      TopScore{12, 400}, TopScore{13, 800}, TopScore{14, 1200}, TopScore{15, 1600},
                      TopScore{16, 2000}, TopScore{17, 2400}, TopScore{18, 2800}, TopScore{19, 3200},
                      TopScore{20, 3600}, TopScore{21, 4000}, TopScore{22, 4400}, TopScore{23, 4800},
                      TopScore{100, 5200}, TopScore{101, 5600}, TopScore{200, 5200}, TopScore{201, 5600}),
    [](const auto& info) { return "level" + std::to_string(info.param.level); });

TEST(LevelEntry, ANumberOutsideTheCatalogueIsRefused) {
    engine::HeadlessApp headless;
    for (int level : {-1, 24, 99, 102, 202, 300})
        EXPECT_EQ(prepareLevelEntry(headless.app(), level, false), 2) << level;
}
