// The sound manager on the recording mixer: creation, music, soft loops, mutes, failures and
// the debug lines. Most tests swap in a small catalogue whose clips have exact lengths.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "AudioTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/resources/Resources.hpp"
#include "game/audio/SimpleSoundPlayer.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/puzzle/DebugSwitch.hpp"

namespace {

using engine::AudioEvent;
using engine::LogCapture;
using engine::LogLevel;
namespace Constants = ferlow::Constants;
using ferlow::SoundManager;

// One frame in seconds. The soft loop test allows two of these as slack, since a repetition starts
// on a frame and not between two.
constexpr double kFrame = 1.0 / 60.0;
constexpr float kBlip = 0.5f;  // length of "blip"
constexpr float kRain = 1.0f;  // length of "rain"

// "broken" and "silence" have an entry but no clip, for the tests of missing clips. The lengths
// are powers of two, so a quotient such as 2.5 * 0.5 / 0.5 comes out exact and a play count does
// not hang on rounding.
ferlow::SoundDatabase fixtureCatalogue() {
    ferlow::SoundDatabase db;
    db.sfxUiClips = {{"blip", audiotest::tone("blip", kBlip), 0.9f}, {"broken", nullptr, 1.0f}};
    db.sfxGameClips = {{"rain", audiotest::tone("rain", kRain), 0.6f}};
    db.sfxCharactersClips = {{"motor", audiotest::tone("motor", 0.25), 0.5f}};
    db.bgmClips = {{"menu", audiotest::tone("menu", 4.0)},
                   {"other", audiotest::tone("other", 4.0)},
                   {"silence", nullptr}};
    return db;
}

class SoundManagerTest : public audiotest::HeadlessAudio {
protected:
    // The base goes first, since it prepares the app and the mixer. The debug switch outlives a
    // test, so it is turned off on both sides: left on, it would add lines where a test expects an
    // empty log.
    void SetUp() override {
        HeadlessAudio::SetUp();
        Constants::debugEnabled = false;
    }
    void TearDown() override { Constants::debugEnabled = false; }

    // The manager with the small catalogue. It is made while the assets point at an empty
    // catalogue, so it does not read the shipped sounds first.
    SoundManager& manager() {
        // The flag belongs to the fixture, which gtest builds anew for each test, so the swap
        // happens on a test's first call. Later calls return the same manager with its loops and
        // mutes as the test left them.
        if (!swapped_) {
            const auto shipped = engine::Resources::root();
            const auto empty = app.dataDir() / "empty-assets";
            std::filesystem::create_directories(empty);
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete before instance() can read it.
            std::ofstream(empty / "Sound Database.json")
                << R"({"sfxUiClips": [], "sfxGameClips": [], "sfxCharactersClips": [], "bgmClips": []})";
            engine::Resources::setRoot(empty);
            // The root must still point at the empty folder here, as this call may build the
            // manager.
            SoundManager::instance().database = fixtureCatalogue();
            engine::Resources::setRoot(shipped);
            swapped_ = true;
        }
        return SoundManager::instance();
    }
    // Counts the plays that were started, muted ones included; heard() leaves the silent ones out.
    // The mute tests compare the two.
    size_t count(const char* clip) const { return mixer->plays(clip).size(); }
    size_t heard(const char* clip) const { return mixer->heard(clip).size(); }

private:
    bool swapped_ = false;
};

// ------------------------------------------------------------------------------- the manager

TEST_F(SoundManagerTest, FirstUseMakesAKeptManagerThatNamesItselfWhenItStarts) {
    SoundManager& sm = SoundManager::instance();
    EXPECT_EQ(&SoundManager::instance(), &sm);
    // The bare name holds until the first frame; the longer one checked below is there after
    // app.step().
    EXPECT_EQ(sm.object().name(), "[SOUND MGR]");
    EXPECT_EQ(sm.object().scene(), &engine::SceneManager::instance().keptScene());
    EXPECT_FALSE(sm.database.sfxUiClips.empty());  // the shipped catalogue

    app.step();
    // rfind() with position 0 can match at the start alone, so a result of 0 means "begins with".
    // The size check then asks for some text after the prefix without fixing what it is.
    EXPECT_EQ(sm.object().name().rfind("[SOUND MGR] ", 0), 0u) << sm.object().name();
    EXPECT_GT(sm.object().name().size(), std::string("[SOUND MGR] ").size());

    auto& scenes = engine::SceneManager::instance();
    scenes.clearBuildList();
    // An empty scene is enough: the manager lives in the kept scene, so it must come through the
    // change at the same address.
    scenes.addToBuildList("Elsewhere", []() {});
    scenes.loadScene("Elsewhere");
    app.step(2);
    EXPECT_EQ(&SoundManager::instance(), &sm);
    scenes.clearBuildList();
}

// A manager built into a scene (as a level scene might hold one) always gives way to the
// process's manager, whether or not that one exists yet.
void placedManagerGivesWay(engine::HeadlessApp& app, bool managerFirst) {
    auto& scenes = engine::SceneManager::instance();
    engine::Ref<SoundManager> before;
    // With managerFirst false, nothing here may call instance() before the scene has loaded, or
    // the placed manager would no longer be the first.
    if (managerFirst) before = &SoundManager::instance();
    engine::Ref<SoundManager> placed;
    scenes.clearBuildList();
    // The builder runs when the scene loads, during the steps below, and writes to this function's
    // local through the reference. Emptying the list at the end keeps it from being run after that
    // local is gone.
    scenes.addToBuildList("Menu", [&placed]() {
        placed = &engine::SceneObject::create("Placed").addComponent<SoundManager>();
    });
    scenes.loadScene("Menu");
    app.step(3);
    // The Ref turns false once its target is destroyed, so the placed component must be gone and
    // not merely idle.
    EXPECT_FALSE(placed);
    SoundManager& now = SoundManager::instance();
    if (managerFirst) {
        EXPECT_EQ(before.get(), &now);
    }
    EXPECT_EQ(now.object().scene(), &scenes.keptScene());
    scenes.clearBuildList();
}

TEST_F(SoundManagerTest, AManagerPlacedInASceneGivesWayToTheOneThatExists) {
    placedManagerGivesWay(app, true);
}
TEST_F(SoundManagerTest, AManagerPlacedInASceneGivesWayEvenWhenItIsTheFirst) {
    placedManagerGivesWay(app, false);
}

TEST_F(SoundManagerTest, QuittingClearsTheInstance) {
    // After the quit this serves as an address to compare and is not followed, since the object
    // behind it may be gone.
    SoundManager* first = &SoundManager::instance();
    engine::SceneManager::instance().applicationQuit();
    EXPECT_NE(&SoundManager::instance(), first);
}

// ------------------------------------------------------------------------------- music

TEST_F(SoundManagerTest, TheSameTrackAskedAgainIsNotRestarted) {
    SoundManager& sm = manager();
    sm.PlayBGM("menu", true);
    app.runFor(1.0);
    sm.PlayBGM("menu", true);
    sm.PlayBGM("menu", false);  // only the loop flag changes
    EXPECT_EQ(count("menu"), 1u);
    EXPECT_FALSE(sm.asMusic->loop());
    for (const auto& e : mixer->events()) EXPECT_NE(e.kind, AudioEvent::Kind::Stop);

    sm.PlayBGM("other", true);
    EXPECT_EQ(mixer->playingClip(sm.asMusic->id()), "other");
    // Stopping also takes the clip off the channel, so the same name counts as a new request
    // afterwards: "other" has one play from the change of track and a second from the call below.
    sm.StopBGM();
    EXPECT_FALSE(sm.asMusic->isPlaying());
    EXPECT_FALSE(sm.asMusic->clip());
    sm.PlayBGM("other", true);  // after a stop the track starts again
    EXPECT_EQ(count("other"), 2u);
}

TEST_F(SoundManagerTest, StopAllStopsTheMusicButNotTheRain) {
    SoundManager& sm = manager();
    sm.PlayBGM("menu", true);
    // 86400 s over a 1 s clip asks for 86401 plays, so the loop cannot run out during the test.
    // Plays fall at about 0 and 1 s before StopAll(); the next 2.1 s reach 3.6 s and add those at
    // 2 and 3.
    sm.PlaySFX("rain", true, 86400);
    app.runFor(1.5);
    sm.StopAll();
    EXPECT_FALSE(sm.asMusic->isPlaying());
    const size_t before = count("rain");
    app.runFor(2.1);
    EXPECT_EQ(count("rain"), before + 2);
    EXPECT_EQ(sm.softLoops.count("rain"), 1u);
}

// ------------------------------------------------------------------------------- soft loops

TEST_F(SoundManagerTest, ASoftLoopPlaysLoopforOverTheLengthPlusOneTimesOneAfterTheOther) {
    SoundManager& sm = manager();
    struct Case {
        float lengths;  // loopfor, in clip lengths
        size_t plays;
    };
    // The quotient is cut toward zero before one is added: 2.5 gives 2 + 1 = 3 plays and -0.5
    // gives 0 + 1 = 1. Adding first would turn -0.5 into 0.5 and so into no play. From -1 down the
    // count is zero or less and nothing sounds.
    const std::vector<Case> cases = {{0, 1}, {2.5f, 3}, {1, 2}, {-0.5f, 1}, {-1, 0}, {-3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lengths);
        mixer->clear();
        sm.PlaySFX("blip", true, c.lengths * kBlip);
        // Two clip lengths more than the expected plays need, so a surplus play would be caught:
        // for three plays, 5 * 0.5 = 2.5 s.
        app.runFor((c.plays + 2) * kBlip);
        const auto plays = mixer->plays("blip");
        EXPECT_EQ(plays.size(), c.plays);
        for (size_t i = 1; i < plays.size(); ++i) {
            const double gap = plays[i].time - plays[i - 1].time;
            // A repetition must not overlap the one before it, apart from rounding in the times,
            // and may come up to two frames late, about 0.033 s.
            EXPECT_GE(gap, kBlip - 1e-6);
            EXPECT_LT(gap, kBlip + 2 * kFrame);
        }
        for (const auto& p : plays) EXPECT_FLOAT_EQ(p.volume, 0.9f);  // the entry's vol
        // Registered even when nothing played, and still after the task has ended.
        EXPECT_EQ(sm.softLoops.count("blip"), 1u);
        // The entry outlasts its task, so it is removed here to let the next case start without an
        // earlier loop.
        sm.StopSFX("blip");
        EXPECT_EQ(sm.softLoops.count("blip"), 0u);
    }
}

TEST_F(SoundManagerTest, ASoftLoopAskedAgainStartsOverAndEndsTheEarlierRepetitions) {
    SoundManager& sm = manager();
    sm.PlaySFX("blip", true, 2.5f * kBlip);  // three plays
    app.runFor(1.2 * kBlip);                 // two of them
    ASSERT_EQ(count("blip"), 2u);
    const long firstLoop = sm.softLoops.at("blip").number;
    // 0.75 s gives 1 + 1 = 2 plays on top of the two already made. Were the first loop still
    // alive, its third play would bring the count to 5 instead of 4.
    sm.PlaySFX("blip", true, 1.5f * kBlip);  // two plays from now
    EXPECT_NE(sm.softLoops.at("blip").number, firstLoop);
    app.runFor(5 * kBlip);
    EXPECT_EQ(count("blip"), 4u);
}

TEST_F(SoundManagerTest, StopSFXEndsTheComingPlaysAndIgnoresNamesThatNeverLooped) {
    SoundManager& sm = manager();
    LogCapture log;
    sm.StopSFX("rain");
    sm.StopSFX("no_such_sound");
    EXPECT_TRUE(mixer->events().empty());
    EXPECT_TRUE(log.lines().empty());

    // Eleven plays are asked for, and those at about 0 and 1 s have begun when the stop comes. The
    // three seconds after it would show any repetition that survived.
    sm.PlaySFX("rain", true, 10);
    app.runFor(1.5);
    sm.StopSFX("rain");
    app.runFor(3);
    EXPECT_EQ(count("rain"), 2u);
    EXPECT_TRUE(sm.softLoops.empty());
    for (const auto& e : mixer->events())
        EXPECT_NE(e.kind, AudioEvent::Kind::Stop);  // the last play rings out
}

// ------------------------------------------------------------------------------- mutes

TEST_F(SoundManagerTest, MutingDuringASoftLoopSilencesTheRemainingPlaysUntilUnmuted) {
    SoundManager& sm = manager();
    sm.PlaySFX("rain", true, 10);
    app.runFor(1.5);  // plays at 0 and 1
    sm.setMuteSFX(true);
    app.runFor(2.0);  // plays at 2 and 3, silent
    EXPECT_EQ(count("rain"), 4u);
    EXPECT_EQ(heard("rain"), 2u);
    // Muting does not pause the loop: silent plays still count, so the next one comes at about 4
    // s, where the rhythm puts it, and is heard again.
    sm.setMuteSFX(false);
    app.runFor(1.0);
    EXPECT_EQ(count("rain"), 5u);
    EXPECT_EQ(heard("rain"), 3u);
}

TEST_F(SoundManagerTest, AMuteSetBeforeTheChannelsExistHolds) {
    SoundManager& sm = manager();
    sm.setMuteComplete(true);
    EXPECT_FALSE(sm.asSoundEffects);  // the channels come with the first play
    sm.PlaySFX("blip");
    sm.PlayBGM("menu", true);
    // The channel takes the mute over as it is made; no mute call follows its creation.
    EXPECT_FLOAT_EQ(sm.asSoundEffects->volume(), 0.0f);
    EXPECT_FLOAT_EQ(sm.asMusic->volume(), 0.0f);
    EXPECT_EQ(count("blip"), 1u);
    EXPECT_EQ(heard("blip"), 0u);
    EXPECT_EQ(heard("menu"), 0u);
    EXPECT_TRUE(sm.asSoundEffects->bypassEffects && sm.asSoundEffects->bypassListenerEffects &&
                sm.asSoundEffects->bypassReverbZones && !sm.asSoundEffects->playOnAwake);

    // The complete mute covers both channels, yet each can be lifted alone: the effects stay
    // silent here.
    sm.setMuteBGM(false);
    EXPECT_FLOAT_EQ(sm.asMusic->volume(), 1.0f);
    EXPECT_FLOAT_EQ(sm.asSoundEffects->volume(), 0.0f);
}

// ------------------------------------------------------------------------------- failures

TEST_F(SoundManagerTest, AnUnknownNameDoesNothingAndLogsNothing) {
    SoundManager& sm = manager();
    LogCapture log;
    sm.PlaySFX("no_such_sound");
    sm.PlaySFX("no_such_sound", true, 5);
    sm.PlaySFX("BLIP");  // names are case-sensitive
    sm.PlaySFX("menu");  // a track is not an effect
    sm.PlayBGM("blip", true);
    app.runFor(1);
    EXPECT_TRUE(mixer->events().empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(sm.softLoops.empty());
    // A name that is not found leaves no channel behind either, so the lookup has to come before
    // the channel is made.
    EXPECT_FALSE(sm.asSoundEffects);
}

TEST_F(SoundManagerTest, AnEntryWithoutAClipIsAWarningAndChangesNothing) {
    SoundManager& sm = manager();
    sm.PlayBGM("menu", true);
    LogCapture log;
    sm.PlaySFX("broken");
    sm.PlaySFX("broken", true, 3);
    // This request differs from the running music in clip and loop flag. As the clip is missing,
    // neither may be applied: "menu" goes on looping.
    sm.PlayBGM("silence", false);
    EXPECT_EQ(log.texts(LogLevel::Warning),
              (std::vector<std::string>{"SFXEntry SFX CLIP HAS NOT BEEN FOUND!",
                                        "SFXEntry SFX CLIP HAS NOT BEEN FOUND!",
                                        "BGMEntry BGM CLIP HAS NOT BEEN FOUND!"}));
    EXPECT_TRUE(sm.softLoops.empty());
    EXPECT_EQ(mixer->playingClip(sm.asMusic->id()), "menu");
    EXPECT_TRUE(sm.asMusic->loop());
}

// ------------------------------------------------------------------------------- debug lines

TEST_F(SoundManagerTest, DebugLinesFollowTheSwitch) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        SoundManager& sm = manager();
        Constants::debugEnabled = debug;
        LogCapture log;
        sm.PlaySFX("blip", true, kBlip);  // two plays
        // Read now, because the later request replaces this entry and StopSFX() removes it.
        const std::string first = sm.softLoops.at("blip").describe();
        app.runFor(3 * kBlip);
        sm.PlaySFX("blip", true, 0);
        const std::string second = sm.softLoops.at("blip").describe();
        sm.StopSFX("blip");
        Constants::debugEnabled = false;
        std::vector<std::string> expected;
        // With the switch off the list stays empty. With it on, iteration 0 stands before "Started
        // softloop" because the first play happens inside PlaySFX(). The ended loop is still
        // registered, so the second request reports it as already running, under its first
        // description.
        if (debug)
            expected = {"Playing SFX [blip] [True] [0.5]...",
                        "Soft Loop requested for [blip] : loopfor:0.5, 0.5  iterations 2",
                        "Repeat Play starting for [blip].",
                        "Repeat Play [blip] iteration 0...",
                        "Started softloop [blip] " + first,
                        "Repeat Play [blip] iteration 1...",
                        "Repeat Play completed for [blip].",
                        "Playing SFX [blip] [True] [0]...",
                        "PLAY Softloop already running [blip] " + first,
                        "Soft Loop requested for [blip] : loopfor:0, 0.5  iterations 1",
                        "Repeat Play starting for [blip].",
                        "Repeat Play [blip] iteration 0...",
                        "Started softloop [blip] " + second,
                        "STOP Softloop already running [blip] " + second};
        EXPECT_EQ(log.texts(LogLevel::Info), expected);
    }
}

TEST(SoftLoopIterations, FollowTheTruncationRuleAndStayFinite) {
    struct Case {
        float loopfor, length;
        int iterations;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Truncate, then add one: 3.0 / 1.2 = 2.5 gives 3, 86400 / 12 = 7200 gives 7201, and -2.5
    // gives -2 + 1 = -1. A zero length or a NaN on either side falls back to one play. An infinite
    // quotient, also when 1e30 / 1e-30 overflows a float, is held at INT_MAX, as converting it to
    // int would be undefined.
    const std::vector<Case> cases = {
        {0, 1.2f, 1},
        {3.0f, 1.2f, 3},
        {86400, 12, 7201},
        {-1.2f, 1.2f, 0},
        {-2.5f, 1, -1},
        {0.6f, 0.25f, 3},
        {5, 0, 1},
        {5, nan, 1},
        {nan, 1, 1},
        {inf, 1, INT_MAX},
        {1e30f, 1e-30f, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundManager::iterationsFor(c.loopfor, c.length), c.iterations)
            << c.loopfor << " / " << c.length;
}

// ------------------------------------------------------------------------------- SimpleSoundPlayer

TEST_F(SoundManagerTest, StepSoundsAreTheFiveRunsAtRandom) {
    // A fixed seed makes the draws repeatable. A hundred draws over five clips average 20 each, so
    // the floor of 5 below is a loose check that none is neglected. The small catalogue lacks
    // these names, so manager() is not called here.
    engine::Random::seed(7);
    auto& figure = engine::SceneObject::create("Farmer").addComponent<ferlow::SimpleSoundPlayer>();
    for (int i = 0; i < 100; ++i) figure.PlayRunStep();
    figure.PlaySFX("item_move");
    std::set<std::string> names;
    for (const auto& e : mixer->events())
        if (e.kind == AudioEvent::Kind::OneShot) names.insert(e.clip);
    EXPECT_EQ(names, (std::set<std::string>{"item_move", "run1", "run2", "run3", "run4", "run5"}));
    for (const char* run : {"run1", "run2", "run3", "run4", "run5"}) EXPECT_GE(count(run), 5u) << run;
}

}  // namespace
