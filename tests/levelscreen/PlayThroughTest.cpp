// Whole levels on the real scene, played by simulated touches: each level type from its
// explanation to the saved result, the closing scenes' lengths, a worse replay, a bonus level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "LevelScreenHarness.hpp"
#include "engine/core/Time.hpp"
#include "engine/storage/Preferences.hpp"
#include "game/level/PopUp_Finish_Controller.hpp"
#include "game/level/ThingAnimator.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/ui/GameMotion.hpp"
#include "game/ui/UiSparkles.hpp"

using namespace ferlow;
using namespace ferlow::testing;

namespace {

// The score the record must hold: the level's score at its rating (written out, not computed
// from the level number), plus the time bonus.
int expectedScore(int ratedScore, float seconds) {
    return ratedScore + std::max(0, 100 - static_cast<int>(std::nearbyint(seconds)));
}

// Notes when the closing sequence starts and when it hands over the result.
struct ClosingClock : LevelPlayer::Listener {
    double started = -1, ended = -1;
    int moves = -1;
    float time = -1;
    void onGameWonInitiated() override { started = engine::Time::time(); }
    void onGameWon(int totalMoves, float t) override {
        ended = engine::Time::time();
        moves = totalMoves;
        time = t;
    }
};

struct PlayCase {
    int level;
    const char* type;
    int topScore;  // before the time bonus
    const char* world;
    const char* analyticsLevel;
};

class PlayEachType : public ::testing::TestWithParam<PlayCase> {};

}  // namespace

TEST_P(PlayEachType, FromTheExplanationToTheSavedResult) {
    const PlayCase c = GetParam();
    LevelOptions options;
    options.tutorialsSeen = false;
    LevelScreenHarness h(c.level, options);
    ClosingClock clock;
    ASSERT_TRUE(h.runUntilPlayable());
    ASSERT_NE(h.controller().levelKind(), nullptr);
    EXPECT_EQ(h.controller().levelKind()->name, c.type);
    h.player().listener = &clock;
    ASSERT_TRUE(h.autoplay());

    const std::string key = "_" + std::to_string(c.level);
    EXPECT_EQ(h.state().getLevelStars(key), 4);
    EXPECT_EQ(h.state().GetLevelScore(key), expectedScore(c.topScore, clock.time));
    EXPECT_EQ(h.state().Player.Score, h.state().GetLevelScore(key));
    // The result is in the saved record, not only in memory.
    GameState saved = PersistenceManager::instance().loadGameState();
    EXPECT_EQ(saved.getLevelStars(key), 4);
    EXPECT_EQ(saved.GetLevelScore(key), h.state().GetLevelScore(key));

    const std::string world = c.world;
    const std::string level = c.analyticsLevel;
    auto lines = h.analytics.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        R"({"event":"progression","status":"Start","progression":[")" + world + R"(",")" +
                            level + R"("]})"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        R"({"event":"progression","status":"Complete","progression":[")" + world + R"(",")" +
                            level + R"(","stars4"],"score":)" + std::to_string(clock.moves) + "}"),
              lines.end());
    EXPECT_TRUE(h.analytics.hasDesign(std::string("tutorial:start:") + c.type));
    EXPECT_TRUE(h.analytics.hasDesign(std::string("tutorial:finish:") + c.type));
}

INSTANTIATE_TEST_SUITE_P(LevelTypes, PlayEachType,
                         ::testing::Values(PlayCase{0, "roads", 400, "world0", "level0"},
                                           PlayCase{8, "pipes", 3600, "world0", "level8"},
                                           PlayCase{13, "neon", 800, "world1", "level1"}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST(ClosingSequence, LastsAsLongAsItsScenesByLevelType) {
    // Camera back 1 s, blocks down 1 s (none for neon), ground 2 s, then the type's scene, then
    // the banner's 2 s. Roads: 0.5 s per route point, plus 3 s of cargo for a truck that unloads.
    struct Case {
        int level;
        bool roads;
        double fixed;
    };
    for (Case c : {Case{0, true, 1 + 1 + 2 + 3 + 2}, Case{12, true, 1 + 1 + 2 + 2},
                   Case{6, false, 1 + 1 + 2 + 3 + 2}, Case{13, false, 1 + 0 + 2 + 4 + 4 + 2}}) {
        LevelScreenHarness h(c.level);
        ClosingClock clock;
        ASSERT_TRUE(h.runUntilPlayable()) << c.level;
        h.player().listener = &clock;
        ASSERT_TRUE(h.autoplay()) << c.level;
        const double drive =
            c.roads ? ThingAnimator::SECONDS_PER_POINT * h.player().solver->winningpath.size() : 0.0;
        EXPECT_NEAR(clock.ended - clock.started, c.fixed + drive, 0.2) << "level " << c.level;
        // The clock stopped at the solving move: the result carries that time, not the end's.
        EXPECT_NEAR(clock.time, h.player().session.timer, 1e-6);
        EXPECT_LT(clock.time, clock.ended);
    }
}

TEST(Replay, AWorseResultKeepsTheStarsAndOverwritesTheScore) {
    LevelOptions options;
    options.prepare = [](GameState& gs) {
        gs.setLevelStars("_4", 4);
        gs.levelScores.set("_4", 9999);
    };
    LevelScreenHarness h(4, options);
    ClosingClock clock;
    ASSERT_TRUE(h.runUntilPlayable());
    // Twenty moves already spent: the bar is empty and this play rates 1.
    h.player().session.userMoves = 20;
    h.player().listener = &clock;
    ASSERT_TRUE(h.autoplay());
    EXPECT_EQ(GameController::rating(h.player().expectedMoves, clock.moves), 1);
    EXPECT_EQ(h.state().getLevelStars("_4"), 4);
    EXPECT_EQ(h.state().GetLevelScore("_4"), expectedScore(2000, clock.time));
    auto* finish = h.controller().view().PopupFinish->component<PopUp_Finish_Controller>();
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(finish->step1->activeSelf());
    EXPECT_EQ(finish->title->text, "Biomethane 5");  // as the level map numbers it
    h.tapUi("Result/Card/Step 1/Continue");
    h.app().runFor(1.0);
    EXPECT_TRUE(finish->step2->activeSelf());
    // The best stars show, with the last play's score once it has counted up.
    for (auto* star : {finish->s1.get(), finish->s2.get(), finish->s3.get()})
        EXPECT_TRUE(star->findChild("Lit")->activeSelf());
    ASSERT_TRUE(h.app().runUntil([&] { return !finish->scoreCounter->counting(); }));
    EXPECT_EQ(finish->scoreText->text, std::to_string(h.state().GetLevelScore("_4")));
}

TEST(ResultPage, WithMotionReducedTheScoreShowsAtOnceAndNoConfettiFlies) {
    LevelScreenHarness h(0);
    GameMotion::setReduced(true);
    ASSERT_TRUE(h.autoplay());
    auto* finish = h.controller().view().PopupFinish->component<PopUp_Finish_Controller>();
    h.tapUi("Result/Card/Step 1/Continue");
    h.app().runFor(0.5);
    EXPECT_EQ(finish->scoreText->text, std::to_string(h.state().GetLevelScore("_0")));
    for (auto* burst : finish->confetti->componentsInChildren<UiSparkles>()) EXPECT_FALSE(burst->isPlaying());
    GameMotion::setReduced(false);
}

TEST(BonusLevel, HasNoExplanationAndOpensOnTheStarsPage) {
    LevelScreenHarness h(100);
    bool stageShown = false;
    ASSERT_TRUE(h.app().runUntil([&] {
        stageShown = stageShown || h.controller().view().dramaticDialogueController->activeSelf();
        return h.controller().uiEnabled;
    }));
    EXPECT_FALSE(stageShown);
    ASSERT_TRUE(h.autoplay());
    auto* finish = h.controller().view().PopupFinish->component<PopUp_Finish_Controller>();
    EXPECT_FALSE(finish->step1->activeSelf());
    EXPECT_TRUE(finish->step2->activeSelf());
    EXPECT_EQ(finish->title->text, "Bonus level B1");
    EXPECT_EQ(h.state().getLevelStars("_100"), 4);
    EXPECT_TRUE(h.analytics.lines().back().find(R"("progression":["world0","level12","stars4"])") !=
                std::string::npos);
}

TEST(ResultPage, KeepsTheLevelsBestScoreBesideTheSaveAndMarksOnlyABeatenOne) {
    // The best kept from earlier plays, if any; what the page shows after this play.
    struct Case {
        std::optional<int> before;
        bool beaten;
    };
    const std::string key = PopUp_Finish_Controller::bestScoreKey("_0");
    for (Case c : {Case{std::nullopt, false}, Case{1, true}, Case{99999, false}}) {
        SCOPED_TRACE(c.before ? std::to_string(*c.before) : std::string("none"));
        LevelScreenHarness h(0);
        if (c.before) {
            engine::Preferences::setInt(key, *c.before);
        } else {
            engine::Preferences::deleteKey(key);
        }
        ASSERT_TRUE(h.autoplay());
        auto* finish = h.controller().view().PopupFinish->component<PopUp_Finish_Controller>();
        h.tapUi("Result/Card/Step 1/Continue");
        h.app().runFor(0.5);
        const int score = h.state().GetLevelScore("_0");
        const int best = std::max(score, c.before.value_or(0));
        EXPECT_EQ(finish->bestScore(), best);
        EXPECT_EQ(engine::Preferences::getInt(key), best);
        EXPECT_EQ(finish->beatBest(), c.beaten);
        EXPECT_EQ(finish->newBest->activeSelf(), c.beaten);
        EXPECT_EQ(finish->bestText->object().activeInHierarchy(), !c.beaten);
        // Three stars throw confetti.
        bool flying = false;
        for (auto* burst : finish->confetti->componentsInChildren<UiSparkles>())
            flying = flying || burst->isPlaying();
        EXPECT_TRUE(flying);
        if (!c.beaten) {
            EXPECT_EQ(finish->bestText->text, "Best: " + std::to_string(best));
        }
    }
}
