// The saved game state: its exact text, forgiving reads, first run, reset and recovery from a
// text that cannot be read.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FileSizeLimit.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Settings.hpp"
#include "engine/device/Device.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/storage/Preferences.hpp"
#include "engine/storage/StorageNotices.hpp"
#include "game/backend/AzureService.hpp"
#include "game/backend/MockService.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/persistence/SaveNoticeBanner.hpp"
#include "game/puzzle/DebugSwitch.hpp"
#include "game/puzzle/GameStateJson.hpp"

namespace ferlow {
namespace {

// Follows the saved game state from its JSON text to the preferences file and back, including
// starts where the text cannot be read or written. The first tests use GameStateJson alone; the
// others let PersistenceManager::instance() create the manager, which loads the stored record at
// that moment, so a test must put its text or setting in place before the first call. What
// happened is then read from the live state, the captured log, the file on disk and the notices
// queued for the player. This constant is the text of a fresh record, with its keys in the order
// they are written.
const std::string kFreshText =
    R"({"forcedBootToLevelZero":false,"tutorialWelcomeSeen":false,"tutorialWorld0Seen":false,)"
    R"("tutorialWorld1Seen":false,"tutorialGameRoadsSeen":false,"tutorialGamePipesSeen":false,)"
    R"("tutorialGameNeonSeen":false,"NicknameTutorialSeen":false,"RankingsButtonTutorialSeen":false,)"
    R"("RankingsPageTutorialSeen":false,"epilogueBiometanoSeen":false,"epilogueEfficienzaSeen":false,)"
    R"("korvelInfoSeen":false,"soundActive":true,"musicActive":true,"notificationsActive":true,)"
    R"("IsRegistered":false,"s_levelStars":"","s_levelScores":"","menuOpenDirectSection":-1,)"
    R"("currentPlayLevel":-1,"Player":{"DeviceId":"","Nickname":"","Score":0}})";

// Reads the bytes unchanged, so a copy can be compared exactly. A file that cannot be opened gives
// an empty string.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SavedStateText, FreshRecordIsWrittenExactly) {
    GameState fresh;
    fresh.beforeWrite();
    // Compares whole texts, so a renamed key, a changed default or a different key order fails
    // here.
    EXPECT_EQ(GameStateJson::write(fresh), kFreshText);
    GameState unpacked;  // never packed: missing strings are written as empty strings
    EXPECT_EQ(GameStateJson::write(unpacked), kFreshText);
}

TEST(SavedStateText, ReadKeepsDefaultsForAbsentWrongTypedAndUnknownKeys) {
    struct Case {
        const char* text;
        bool (*check)(const GameState&);
        size_t warnings;
    };
    // Absent and unknown keys are silent; a value of the wrong type keeps the default and logs one
    // warning. A null is accepted silently for a packed string, but not for a flag. The number
    // 4294967296 is 2 to the power of 32, one of the values that would turn into 0 if cut to 32
    // bits, so it must be refused rather than narrowed.
    const Case cases[] = {
        // An older version's text without "korvelInfoSeen".
        {R"({"tutorialWelcomeSeen":true,"soundActive":false,"s_levelStars":"_0:4","s_levelScores":""})",
         [](const GameState& s) { return s.tutorialWelcomeSeen && !s.soundActive && !s.korvelInfoSeen; }, 0},
        {R"({"someFutureKey":{"a":[1,2]},"IsRegistered":true})",
         [](const GameState& s) { return s.IsRegistered; }, 0},
        {R"({"soundActive":"no","musicActive":0,"IsRegistered":null})",
         [](const GameState& s) { return s.soundActive && s.musicActive && !s.IsRegistered; }, 3},
        {R"({"currentPlayLevel":"3","menuOpenDirectSection":1.5})",
         [](const GameState& s) { return s.currentPlayLevel == -1 && s.menuOpenDirectSection == -1; }, 2},
        {R"({"menuOpenDirectSection":4294967296})",
         [](const GameState& s) { return s.menuOpenDirectSection == -1; }, 1},
        {R"({"menuOpenDirectSection":1})", [](const GameState& s) { return s.menuOpenDirectSection == 1; },
         0},
        {R"({"s_levelStars":7,"s_levelScores":null})",
         [](const GameState& s) { return !s.s_levelStars && !s.s_levelScores; }, 1},
        {R"({"Player":"Ann"})", [](const GameState& s) { return s.Player == ferlow::Player{}; }, 1},
        {R"({"Player":{}})", [](const GameState& s) { return s.Player == ferlow::Player{}; }, 0},
        {R"({"Player":{"DeviceId":"d","Nickname":7,"Score":"high"}})",
         [](const GameState& s) {
             // A wrong field inside Player costs only that field: the device id is kept, while the
             // nickname and the score fall back and give a warning each.
             return s.Player == ferlow::Player{"d", "", 0};
         },
         2},
        {R"({"Player":{"Score":12,"Nickname":"Ann","DeviceId":"d"}})",
         [](const GameState& s) {
             return s.Player == ferlow::Player{"d", "Ann", 12};
         },
         0},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        auto read = GameStateJson::read(c.text);
        // Must stop here on failure, as the next line reads through the optional.
        ASSERT_TRUE(read.state) << c.text;
        EXPECT_TRUE(c.check(*read.state)) << c.text;
        EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), c.warnings) << c.text;
    }
}

TEST(SavedStateText, TextThatIsNotAnObjectIsRefused) {
    // Covers both ways to fail: text that is not JSON at all, and valid JSON whose top level is an
    // array, a string, null or a number. Either way the reason must be filled in.
    for (const char* text : {"", "{", "{\"soundActive\":tru}", "[1,2]", "\"gamestate\"", "null", "42"}) {
        auto read = GameStateJson::read(text);
        EXPECT_FALSE(read.state) << text;
        EXPECT_FALSE(read.error.empty()) << text;
    }
}

// Counts the times a file in a folder is replaced by a rename, as every save of the store does
// (each one two flushes to disk: the new file, then the folder).
class FileReplacements {
public:
    // Starts watching at once, so it has to be created before the saves it should count. It
    // watches the folder and not the file, because a rename puts a new file under the name and a
    // watch on the old file would not see the next one. The folder is created first, since a watch
    // needs an existing path.
    explicit FileReplacements(const std::filesystem::path& file) : name_(file.filename().string()) {
        std::filesystem::create_directories(file.parent_path());
        // Without blocking, a read from an empty queue returns -1 at once, which is what ends the
        // loop in count().
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The creations in between keep the kernel from folding two renames into one event.
        if (fd_ >= 0) inotify_add_watch(fd_, file.parent_path().c_str(), IN_CREATE | IN_MOVED_TO);
    }
    ~FileReplacements() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    FileReplacements(const FileReplacements&) = delete;
    FileReplacements& operator=(const FileReplacements&) = delete;

    // Drains the waiting events and returns the total since construction, not since the last call.
    // If the descriptor could not be opened, read fails and the count stays 0.
    int count() {
        // The events are read in place through a cast pointer, so the buffer must be aligned for
        // their header.
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                // Creations are in the queue too and are passed over here, as are renames to other
                // names. The length is tested first because an event without a name has nothing to
                // compare.
                if ((e->mask & IN_MOVED_TO) && e->len && name_ == e->name) ++seen_;
                // Events vary in size: len covers the name with its padding, so this lands on the
                // next header.
                p += sizeof(inotify_event) + e->len;
            }
        return seen_;
    }

private:
    std::string name_;
    int fd_ = -1, seen_ = 0;
};

// Gives each test a headless app, a log capture, a fixed device id and empty settings. It does not
// create the manager itself, so that a test can first prepare what the manager will find.
class SavedStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::clear();
        // A fixed id makes the player record predictable on any machine.
        engine::Device::overrideUniqueIdentifier("device-1");
        Constants::debugEnabled = true;  // the write and load lines show what reaches the store
    }
    void TearDown() override {
        Constants::debugEnabled = false;
        engine::Device::overrideUniqueIdentifier(std::nullopt);
        engine::Settings::clear();
    }
    // Collects the texts handed to the store, oldest first, from the log lines. The prefix is 20
    // characters long, so substr(20) leaves the JSON alone. It relies on the debug switch set in
    // SetUp.
    std::vector<std::string> writes() const {
        std::vector<std::string> out;
        for (const auto& line : log.texts(engine::LogLevel::Info))
            if (line.rfind("Writing playerpref: ", 0) == 0) out.push_back(line.substr(20));
        return out;
    }
    // Puts a record in the store without going through the manager, as if an earlier run had left
    // it.
    static void store(const std::string& text) {
        engine::Preferences::setString(PersistenceManager::GAME_STATE_ID, text);
        engine::Preferences::save();
    }

    // Declared before the log, so the app is built first and destroyed last.
    engine::HeadlessApp app;
    engine::LogCapture log;
};

TEST_F(SavedStateTest, FirstRunWritesAFreshRecordThenThePlayerRecord) {
    // Created before the manager, since the saves to count happen inside the first instance()
    // call.
    FileReplacements saves(engine::Preferences::filePath());
    PersistenceManager& pm = PersistenceManager::instance();
    EXPECT_EQ(pm.object().name(), "[PERSISTANCE MANAGER]");
    EXPECT_TRUE(log.contains("PlayerPref first time writing game state."));
    EXPECT_TRUE(log.contains("PlayerPref first time initialization done."));
    auto w = writes();
    // Two texts reach the store: the fresh record, then the same record with its player filled in.
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0], kFreshText);
    EXPECT_NE(w[1].find(R"("Player":{"DeviceId":"device-1","Nickname":"Player","Score":0})"),
              std::string::npos);
    EXPECT_EQ(pm.state.Player, (ferlow::Player{"device-1", "Player", 0}));

    // Flushed at once: the file on disk already holds the last text.
    auto onDisk = nlohmann::json::parse(fileText(engine::Preferences::filePath()));
    // The record is stored as a string inside the preferences JSON, so it comes out of two layers
    // of parsing.
    EXPECT_EQ(onDisk.at("gamestate").get<std::string>(), w[1]);
    EXPECT_EQ(&PersistenceManager::instance(), &pm);
    // The fresh record is followed at once by the one with the player record: only that one
    // goes to disk, before the first picture of a first run.
    EXPECT_EQ(saves.count(), 1);
}

TEST(SavedStateStart, PlayerRecordIsGivenOnlyToAnUnregisteredRecordWithoutDevice) {
    struct Case {
        const char* player;
        bool registered;
        ferlow::Player expected;
        size_t writes;
    };
    // Both conditions are needed. A registered record keeps its empty device id, and an
    // unregistered one with a device id is left alone. Where the record is given, it replaces the
    // whole player: Ann and her 50 points become "Player" and 0, with one write.
    const Case cases[] = {
        {R"({"DeviceId":"","Nickname":"Ann","Score":50})", true, {"", "Ann", 50}, 0},
        {R"({"DeviceId":"old","Nickname":"Ann","Score":50})", false, {"old", "Ann", 50}, 0},
        {R"({"DeviceId":"","Nickname":"Ann","Score":50})", false, {"device-1", "Player", 0}, 1},
        {"null", false, {"device-1", "Player", 0}, 1},
    };
    engine::Device::overrideUniqueIdentifier("device-1");
    Constants::debugEnabled = true;
    for (const auto& c : cases) {
        engine::HeadlessApp app;  // a new run with its own data folder
        engine::Preferences::setString("gamestate", std::string(R"({"IsRegistered":)") +
                                                        (c.registered ? "true" : "false") + R"(,"Player":)" +
                                                        c.player + "}");
        // Starts after the record has been stored, so only the manager's own lines are counted.
        engine::LogCapture log;
        PersistenceManager& pm = PersistenceManager::instance();
        EXPECT_EQ(pm.state.Player, c.expected) << c.player << c.registered;
        EXPECT_EQ(pm.state.IsRegistered, c.registered);
        size_t n = 0;
        for (const auto& line : log.texts(engine::LogLevel::Info))
            n += line.rfind("Writing playerpref: ", 0) == 0;
        EXPECT_EQ(n, c.writes) << c.player << c.registered;
    }
    Constants::debugEnabled = false;
    engine::Device::overrideUniqueIdentifier(std::nullopt);
}

TEST_F(SavedStateTest, RoundTripKeepsEverySavedFieldButThePlayedLevel) {
    PersistenceManager& pm = PersistenceManager::instance();
    GameState& s = pm.state;
    // Every flag is set to the opposite of its default, so a field that was not saved or not read
    // back would show up in the comparison.
    s.forcedBootToLevelZero = s.tutorialWelcomeSeen = s.tutorialWorld0Seen = s.tutorialWorld1Seen = true;
    s.tutorialGameRoadsSeen = s.tutorialGamePipesSeen = s.tutorialGameNeonSeen = s.NicknameTutorialSeen =
        true;
    s.RankingsButtonTutorialSeen = s.RankingsPageTutorialSeen = s.epilogueBiometanoSeen = true;
    s.epilogueEfficienzaSeen = s.korvelInfoSeen = s.IsRegistered = true;
    s.soundActive = s.musicActive = s.notificationsActive = false;
    s.setLevelStars("_0", 4);
    s.setLevelStars("_1", 2);
    s.setLevelStars("_100", 0);
    // Set directly in the table, so the test does not depend on the scoring rules.
    s.levelScores.set("_0", 490);
    s.levelScores.set("_1", 480);
    // The quotation marks need escaping in JSON and again in the preferences file, and the
    // accented letter takes more than one byte.
    s.Player = {"device-1", "Nick \"Q\" è", 970};
    s.currentPlayLevel = 5;
    s.menuOpenDirectSection = 1;
    pm.Synchronize();

    // Reads the stored text into a separate record, leaving the live one untouched for the
    // comparison.
    GameState loaded = pm.loadGameState();
    EXPECT_EQ(loaded.levelStars, s.levelStars);
    EXPECT_EQ(loaded.levelScores, s.levelScores);
    EXPECT_EQ(loaded.currentPlayLevel, -1);
    EXPECT_EQ(loaded.menuOpenDirectSection, -1);
    // These two are reset on loading by design, so they are levelled here before the full texts
    // are compared.
    s.currentPlayLevel = -1;
    s.menuOpenDirectSection = -1;
    // Packs the strings again from the loaded tables, so the comparison covers the unpacking as
    // well.
    loaded.beforeWrite();
    EXPECT_EQ(GameStateJson::write(loaded), GameStateJson::write(s));
}

struct DamagedText {
    std::string text;
    const char* reason;
};

// Joins the fixture above with a parameter, so each damaged text runs as a test of its own with a
// new app and manager.
class SavedStateDamagedTest : public SavedStateTest, public ::testing::WithParamInterface<DamagedText> {};

TEST_P(SavedStateDamagedTest, TextIsKeptAsideAndTheGameStartsFresh) {
    const DamagedText& c = GetParam();
    store(c.text);
    // Throws away notices raised before this point, so that the single one expected below comes
    // from the manager's start.
    engine::StorageNotices::take();
    log.clear();
    PersistenceManager& pm = PersistenceManager::instance();

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(app.dataDir()))
        if (entry.path().filename().string().rfind("gamestate.corrupt-", 0) == 0)
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    // The copy holds the record's text alone, byte for byte, not the preferences file around it.
    EXPECT_EQ(fileText(aside[0]), c.text);
    EXPECT_TRUE(log.containsSubstring(c.reason));
    // A text that was refused must not reach the player as a half-read record: the fresh one
    // starts without the error for absent packed strings.
    EXPECT_FALSE(log.containsSubstring("GAMESTATE AFTERLOAD CALLED WITH NULL"));
    auto notices = engine::StorageNotices::take();
    // One notice for one damaged text, and SetAside because the copy succeeded; the next test
    // covers the case where it does not.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, engine::StorageNotice::Kind::SetAside);

    EXPECT_TRUE(pm.state.IsNewPlayer());
    EXPECT_FALSE(pm.state.tutorialWelcomeSeen);
    EXPECT_EQ(pm.state.Player, (ferlow::Player{"device-1", "Player", 0}));
    // The store holds a readable record again.
    EXPECT_TRUE(GameStateJson::read(engine::Preferences::getString("gamestate")).state);
}

// A record cut short, and one nested deep enough to overflow a recursive walk of the tree (the
// preferences file's own depth check cannot see inside the string that holds the record).
INSTANTIATE_TEST_SUITE_P(
    Texts, SavedStateDamagedTest,
    ::testing::Values(DamagedText{R"({"tutorialWelcomeSeen":true,"s_levelStars":"_0:4")", "not valid JSON"},
                      DamagedText{R"({"tutorialWelcomeSeen":true,"k":)" + std::string(100000, '[') +
                                      std::string(100000, ']') + "}",
                                  "nested too deeply"}),
    [](const auto& info) {
        // Readable test names instead of the default numbering. The names follow the order of the
        // values above and may hold only letters, digits and underscores.
        return info.index == 0 ? std::string("CutShort") : std::string("NestedTooDeeply");
    });

// A damaged record that cannot be copied aside (the disk is full) stays the only copy: it is
// kept where it is, this run's fresh record is never saved over it, the log says so and the
// player is told that this game is not saved.
TEST_F(SavedStateTest, ADamagedTextThatCannotBeCopiedAsideIsNeverOverwritten) {
    const std::string damaged = R"({"tutorialWelcomeSeen":true,"s_levelStars":"_0:4")";
    store(damaged);
    engine::StorageNotices::take();
    PersistenceManager* pm = nullptr;
    {
        // The limit holds only within this block, so the copy fails while the manager starts, and
        // the saves further down can write again.
        testing::FileSizeLimit full(8);  // no copy of the text fits
        pm = &PersistenceManager::instance();
    }
    for (const auto& entry : std::filesystem::directory_iterator(app.dataDir()))
        EXPECT_NE(entry.path().filename().string().rfind("gamestate.corrupt-", 0), 0u)
            << "a copy cut short is left: " << entry.path();
    EXPECT_TRUE(log.containsSubstring("could not be kept as"));
    EXPECT_TRUE(log.containsSubstring("this game will not be saved"));
    auto notices = engine::StorageNotices::take();
    ASSERT_EQ(notices.size(), 1u);
    // CannotRead, not SetAside: no copy exists, so the notice names the preferences file where the
    // damaged text still stands.
    EXPECT_EQ(notices[0].kind, engine::StorageNotice::Kind::CannotRead);
    EXPECT_EQ(notices[0].reason, "the saved game state is not valid JSON");
    EXPECT_EQ(notices[0].path, engine::Preferences::filePath());
    // The sentence is built from localized texts, so a service must exist before describe is
    // called.
    Service::CreateInstance("en");
    EXPECT_EQ(SaveNoticeBanner::describe(notices[0]),
              "Your saved progress in " + engine::Preferences::filePath().string() +
                  " cannot be read (the saved game state is not valid JSON). The file is left as it is, and "
                  "this game will not be saved.");
    Service::DestroyInstance();
    EXPECT_TRUE(pm->state.IsNewPlayer());

    // The game goes on; its saves and the other preferences' leave the damaged text as it was.
    pm->state.tutorialWelcomeSeen = true;
    // Both calls would normally replace the stored record; here they must leave it alone even
    // though the disk accepts writes again.
    pm->Synchronize();
    pm->ResetGameState();
    engine::Preferences::setString("language", "fr");
    // Other preferences share the file and must still be saved, so the protection covers the one
    // key and not the whole file.
    ASSERT_TRUE(engine::Preferences::save());
    auto onDisk = nlohmann::json::parse(fileText(engine::Preferences::filePath()));
    EXPECT_EQ(onDisk.at("gamestate").get<std::string>(), damaged);
    EXPECT_EQ(onDisk.at("language").get<std::string>(), "fr");
}

// Each problem with the saved files is told once on screen, in the player's language, over
// whatever screen is up, while the game goes on.
TEST_F(SavedStateTest, ThePlayerIsToldOnScreenOfASetAsideSaveAndOfASaveThatFailed) {
    Service::CreateInstance("en");
    store("{\"tutorialWelcomeSeen\":");  // cut short
    engine::StorageNotices::take();
    PersistenceManager& pm = PersistenceManager::instance();
    // The notice is queued while the manager starts; one frame lets the banner pick it up.
    app.step();
    auto* banner = engine::SceneObject::find(SaveNoticeBanner::OBJECT_NAME)->component<SaveNoticeBanner>();
    ASSERT_NE(banner, nullptr);
    std::filesystem::path aside;
    for (const auto& entry : std::filesystem::directory_iterator(app.dataDir()))
        if (entry.path().filename().string().rfind("gamestate.corrupt-", 0) == 0) aside = entry.path();
    EXPECT_EQ(banner->shownText(),
              "Your saved progress could not be read; a copy was kept at " + aside.string());

    // A folder where the save's temporary file goes: every save fails until it is gone.
    auto blocker = engine::Preferences::filePath();
    // The temporary file's name ends in the process id, so the test can work it out. A folder
    // under that name cannot be opened for writing, which gives the error "Is a directory"
    // expected below.
    blocker += ".tmp-" + std::to_string(getpid());
    std::filesystem::create_directories(blocker);
    // Two failing saves in a row, to show below that the player is told of the problem only once.
    pm.Synchronize();
    pm.Synchronize();
    // Runs past the time the first text stays up, so the banner has moved on to the failed save.
    app.runFor(SaveNoticeBanner::ShowSeconds + 0.5);
    EXPECT_EQ(banner->shownText(), "Your progress cannot be saved (Is a directory) in the folder " +
                                       app.dataDir().string() +
                                       ". You can keep playing: we will try again at the next save.");
    app.runFor(SaveNoticeBanner::ShowSeconds + 0.5);
    // A second notice for the second failure would still be showing at this moment.
    EXPECT_EQ(banner->shownText(), "");  // once, not once per save
    std::filesystem::remove(blocker);
    pm.Synchronize();  // tried again, and saved
    auto onDisk = nlohmann::json::parse(fileText(engine::Preferences::filePath()));
    // Parses the record taken from the file, not the one in memory, to prove that the save reached
    // the disk once the folder was gone.
    EXPECT_TRUE(GameStateJson::read(onDisk.at("gamestate").get<std::string>()).state);
    Service::DestroyInstance();
}

// The reason inside the sentence is the game's own for the common causes (the save's error
// number travels with the notice): the system's English text inside an Italian sentence read as
// a fault of its own.
TEST_F(SavedStateTest, ASaveThatFailsIsExplainedInThePlayersLanguage) {
    Service::CreateInstance("it");
    const std::filesystem::path folder = "/data/ferlow";
    // The error number chooses the words, and several numbers may share them: a read-only file
    // system and a refused permission read the same to the player. A number without words of its
    // own, such as EISDIR, falls back to the system's text.
    struct Case {
        int error;
        const char* reason;  // as the system says it
        const char* shown;
    } cases[] = {
        {EROFS, "Read-only file system", "la cartella è di sola lettura"},
        {EACCES, "Permission denied", "la cartella è di sola lettura"},
        {ENOSPC, "No space left on device", "il disco è pieno"},
        {EDQUOT, "Disk quota exceeded", "il disco è pieno"},
        {ENOENT, "No such file or directory", "la cartella non esiste"},
        {EISDIR, "Is a directory", "Is a directory"},  // rare: the system's words stay
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            SaveNoticeBanner::describe({engine::StorageNotice::Kind::CannotSave, c.reason, folder, c.error}),
            std::string("Non riusciamo a salvare i tuoi progressi (") + c.shown +
                ") nella cartella /data/ferlow. Puoi continuare a giocare: riproveremo al prossimo "
                "salvataggio.")
            << c.reason;
    // Switches the language of the running service, so describe must look its texts up at each
    // call.
    Service::Instance()->ChangeLanguage("fr");
    EXPECT_EQ(
        SaveNoticeBanner::describe({engine::StorageNotice::Kind::CannotSave, "", folder, ENOSPC}),
        "Impossible d’enregistrer ta progression (le disque est plein) dans le dossier /data/ferlow. Tu "
        "peux continuer à jouer\u00a0: on réessaiera au prochain enregistrement.");
    Service::DestroyInstance();
}

TEST_F(SavedStateTest, ResetGivesAFreshRecordWithThePlayerRecordAtOnce) {
    PersistenceManager& pm = PersistenceManager::instance();
    pm.state.setLevelStars("_0", 4);
    pm.state.IsRegistered = true;
    pm.state.Player = {"device-1", "Ann", 490};
    // Saves the progress first, so the reset has something in the store to replace.
    pm.Synchronize();

    // Created after that save, so only the reset is counted.
    FileReplacements saves(engine::Preferences::filePath());
    pm.ResetGameState();
    // The fresh record and its player record reach the disk in a single replacement, as on a first
    // run.
    EXPECT_EQ(saves.count(), 1);
    EXPECT_TRUE(pm.state.IsNewPlayer());
    EXPECT_FALSE(pm.state.IsRegistered);
    EXPECT_EQ(pm.state.Player, (ferlow::Player{"device-1", "Player", 0}));
    // Reads the store and not the live state: the reset must already be saved without a call to
    // Synchronize.
    auto saved = GameStateJson::read(engine::Preferences::getString("gamestate"));
    ASSERT_TRUE(saved.state);
    EXPECT_EQ(saved.state->Player, pm.state.Player);
    // Empty and not absent, so the next load finds both strings and logs no error about them.
    EXPECT_EQ(saved.state->s_levelStars, "");
}

TEST_F(SavedStateTest, ManagerAndRecordSurviveSceneLoads) {
    auto& scenes = engine::SceneManager::instance();
    // The scene manager is shared, so the list is cleared both before the test's own scenes are
    // added and at its end.
    scenes.clearBuildList();
    scenes.addToBuildList("1_MainMenu", []() { engine::SceneObject::create("Menu"); });
    scenes.addToBuildList("2_LevelPlayer", []() { engine::SceneObject::create("GameController"); });
    ASSERT_TRUE(app.start());
    PersistenceManager& pm = PersistenceManager::instance();
    // Changed in memory and not saved, so finding it after the load proves that the record itself
    // survived and was not read again from the store.
    pm.state.tutorialWelcomeSeen = true;
    scenes.loadScene("2_LevelPlayer");
    // Lets the requested load take effect; the check that follows confirms that the new scene is
    // up before the manager is looked at.
    app.step(2);
    ASSERT_NE(engine::SceneObject::find("GameController"), nullptr);
    EXPECT_EQ(&PersistenceManager::instance(), &pm);
    EXPECT_TRUE(PersistenceManager::instance().state.tutorialWelcomeSeen);
    scenes.clearBuildList();
}

TEST_F(SavedStateTest, OfflineSettingInstallsTheOfflineBackend) {
    // Has to come before the first instance() call, as the manager picks its backend when it is
    // created.
    engine::Settings::set("backend", "offline");
    PersistenceManager& pm = PersistenceManager::instance();
    auto* mock = dynamic_cast<MockService*>(&pm.BackendService());
    ASSERT_NE(mock, nullptr);
    // The offline backend starts with the player record the manager has just given out, so both
    // agree from the beginning.
    EXPECT_EQ(mock->currentPlayer, pm.state.Player);
    engine::Settings::set("backend", "prod");
    // Asks makeBackend directly, since the manager already holds its backend. The returned pointer
    // is a temporary that lives to the end of the full expression, long enough for the cast and
    // the comparison with null.
    EXPECT_NE(dynamic_cast<AzureService*>(PersistenceManager::makeBackend(pm.state).get()), nullptr);
}

}  // namespace
}  // namespace ferlow
