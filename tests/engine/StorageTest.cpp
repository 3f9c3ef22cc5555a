#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/core/Log.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/storage/Preferences.hpp"
#include "engine/storage/StorageNotices.hpp"

using namespace engine;

namespace {
std::string readFile(const std::filesystem::path& p) {
    // Binary mode keeps the bytes as they are for exact comparison; a file that cannot be opened
    // reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// Repeats one token 2000 times: 7 gives v7;v7; and so on, 6000 characters in all, so text from two
// different saves can be told apart.
std::string payload(int i) {
    std::string s;
    for (int k = 0; k < 2000; ++k) s += "v" + std::to_string(i) + ";";
    return s;
}
}  // namespace

TEST(Preferences, TypedValuesSurviveAReload) {
    HeadlessApp app;
    Preferences::setString("gamestate", "{\"a\":1}");
    Preferences::setInt("lives", 3);
    Preferences::setFloat("volume", 0.5f);
    ASSERT_TRUE(Preferences::save());
    Preferences::reload();
    EXPECT_EQ(Preferences::getString("gamestate"), "{\"a\":1}");
    EXPECT_EQ(Preferences::getInt("lives"), 3);
    EXPECT_FLOAT_EQ(Preferences::getFloat("volume"), 0.5f);
    EXPECT_EQ(Preferences::getInt("missing", 9), 9);
    EXPECT_TRUE(Preferences::hasKey("lives"));
    Preferences::deleteKey("lives");
    EXPECT_FALSE(Preferences::hasKey("lives"));
    auto json = nlohmann::json::parse(readFile(Preferences::filePath()));
    EXPECT_EQ(json["gamestate"], "{\"a\":1}");  // the saved game is a JSON text string
    // It holds the device's ranking secret: readable by the player alone.
    EXPECT_EQ(std::filesystem::status(Preferences::filePath()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Preferences, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    HeadlessApp app;
    { std::ofstream(Preferences::filePath()) << "{\"lang\": \"it\""; }
    Preferences::reload();
    // The capture begins after reload and still sees the error, so the file is read at the first
    // access, here hasKey, and not by reload itself.
    LogCapture log;
    EXPECT_FALSE(Preferences::hasKey("lang"));
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 1u);
    bool asideFound = false;
    // The aside file has a varying ending, so it is looked for by prefix: rfind with position 0
    // matches only at the start of the name.
    for (const auto& e : std::filesystem::directory_iterator(app.dataDir()))
        if (e.path().filename().string().rfind("preferences.json.corrupt-", 0) == 0) {
            asideFound = true;
            EXPECT_EQ(readFile(e.path()), "{\"lang\": \"it\"");
        }
    EXPECT_TRUE(asideFound);
    Preferences::setString("lang", "fr");
    EXPECT_TRUE(Preferences::save());
}

std::filesystem::path besidePreferences(const std::string& suffix) {
    auto path = Preferences::filePath();
    // Appending with += adds no separator, so .tmp-1 gives preferences.json.tmp-1 in the same
    // folder and not a file inside another one.
    path += suffix;
    return path;
}

// Hundreds of saves killed at random moments: the file is always one whole save, and the
// temporary files the killed saves left are gone at the next start.
TEST(Preferences, AKilledSaveNeverLeavesATornFile) {
    HeadlessApp app;
    Preferences::setString("k", payload(0));
    // One good save must exist before the first fork, since a child may be killed before it
    // finishes any save of its own.
    ASSERT_TRUE(Preferences::save());
    std::mt19937 rng(12345);
    for (int round = 0; round < 300; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child never leaves this loop, so it cannot go on to run the rest of the tests;
            // SIGKILL is what ends it.
            for (int i = 1;; ++i) {
                Preferences::setString("k", payload(i));
                Preferences::save();
            }
        }
        // Waits between 100 and 3099 microseconds, so the kills land at different stages of a
        // save.
        std::this_thread::sleep_for(std::chrono::microseconds(100 + rng() % 3000));
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure that nobody is still writing when the file is read.
        waitpid(pid, &status, 0);
        // With exceptions turned off, broken text gives a discarded value that is not an object,
        // and the assertion below reports the round.
        auto json = nlohmann::json::parse(readFile(Preferences::filePath()), nullptr, false);
        ASSERT_TRUE(json.is_object()) << "round " << round;
        std::string value = json["k"].get<std::string>();
        // Takes the first token with its semicolon, such as v7;. A value cut off inside a token
        // then fails the size check, and an 8 from a later save fails the character check.
        std::string first = value.substr(0, value.find(';') + 1);
        EXPECT_EQ(value.size() % first.size(), 0u);
        EXPECT_EQ(value.find_first_not_of(first), std::string::npos);  // one whole save, not a mix
    }
    // A save killed for certain between writing its temporary file and renaming it.
    pid_t dead = fork();
    ASSERT_GE(dead, 0);
    // _exit skips the exit handlers and buffered output that the child copied from the test
    // process.
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    { std::ofstream(besidePreferences(".tmp-" + std::to_string(dead))) << "{\"k\":"; }
    { std::ofstream(besidePreferences(".tmp-1")) << "{}"; }  // a game that still runs (pid 1 always does)

    Preferences::reload();
    // This access reads the file and clears the leftovers. The file of the dead process goes,
    // while the one numbered 1 stays because that process is running.
    EXPECT_TRUE(Preferences::hasKey("k"));
    std::vector<std::string> temporaries;
    for (const auto& e : std::filesystem::directory_iterator(app.dataDir()))
        if (e.path().filename().string().find(".tmp-") != std::string::npos)
            temporaries.push_back(e.path().filename().string());
    EXPECT_EQ(temporaries, std::vector<std::string>{"preferences.json.tmp-1"});
}

// Files the store must not even try to hold: each is moved aside whole, the player is told, and
// the game starts afresh and saves again.
TEST(Preferences, ADamagedFileIsSetAsideAndSavingGoesOn) {
    // Small keys just past 4 MiB: valid JSON, but parsing one of hundreds of MiB took all memory.
    std::string huge = "{";
    for (int i = 0; huge.size() <= 4u * 1024u * 1024u; ++i) huge += "\"k" + std::to_string(i) + "\":0,";
    huge.back() = '}';
    const size_t depth = 100000;  // deep enough to overflow any recursive walk of the tree
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"nested too deeply", "{\"k\":" + std::string(depth, '[') + std::string(depth, ']') + "}"},
        {"too large", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessApp app;
        StorageNotices::take();
        { std::ofstream(Preferences::filePath(), std::ios::binary) << c.text; }
        Preferences::reload();
        LogCapture log;
        EXPECT_FALSE(Preferences::hasKey("k"));
        EXPECT_FALSE(Preferences::hasKey("k0"));
        EXPECT_EQ(log.texts(LogLevel::Error).size(), 1u);
        Preferences::setString("lang", "fr");
        EXPECT_TRUE(Preferences::save());
        auto notices = StorageNotices::take();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].kind, StorageNotice::Kind::SetAside);
        EXPECT_EQ(notices[0].path.filename().string().rfind("preferences.json.corrupt-", 0), 0u);
        EXPECT_EQ(readFile(notices[0].path), c.text);
        Preferences::reload();
        EXPECT_EQ(Preferences::getString("lang"), "fr");
    }
}

// Running as root, no permission bit stops us reading: a folder of the file's name stands for
// every file that exists and cannot be opened.
TEST(Preferences, AnExistingFileThatCannotBeReadIsNeverOverwritten) {
    HeadlessApp app;
    StorageNotices::take();
    std::filesystem::create_directories(Preferences::filePath() / "kept");
    Preferences::reload();
    LogCapture log;
    EXPECT_FALSE(Preferences::hasKey("lang"));
    Preferences::setString("lang", "fr");
    EXPECT_EQ(Preferences::getString("lang"), "fr");  // the game plays on from memory
    EXPECT_FALSE(Preferences::save());
    EXPECT_TRUE(std::filesystem::is_directory(Preferences::filePath() / "kept"));
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 2u);  // cannot be read; not saved
    // The refused save adds an error line but no notice of its own; the one notice is about the
    // reading.
    const std::vector<StorageNotice> expected = {
        {StorageNotice::Kind::CannotRead, "it is a folder, not a file", Preferences::filePath()}};
    EXPECT_EQ(StorageNotices::take(), expected);
}

TEST(Preferences, ASaveThatFailsIsAnnouncedOnceAndTriedAgainAtTheNextSave) {
    HeadlessApp app;
    Preferences::setString("a", "1");
    StorageNotices::take();
    // The save's temporary file cannot be made where a folder has its name.
    const auto blocker = besidePreferences(".tmp-" + std::to_string(getpid())) / "x";
    std::filesystem::create_directories(blocker);
    LogCapture log;
    EXPECT_FALSE(Preferences::save());
    EXPECT_FALSE(Preferences::save());
    const std::vector<StorageNotice> once = {
        {StorageNotice::Kind::CannotSave, "Is a directory", app.dataDir(), EISDIR}};
    EXPECT_EQ(StorageNotices::take(), once);
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 2u);

    std::filesystem::remove_all(blocker.parent_path());
    EXPECT_TRUE(Preferences::save());
    Preferences::reload();
    EXPECT_EQ(Preferences::getString("a"), "1");
    std::filesystem::create_directories(blocker);
    EXPECT_FALSE(Preferences::save());  // a new failure after a good save is told again
    EXPECT_EQ(StorageNotices::take(), once);
    std::filesystem::remove_all(blocker.parent_path());
}

TEST(Resources, PathsResolveWithOrWithoutExtension) {
    HeadlessApp app;
    auto root = app.dataDir() / "assets";
    std::filesystem::create_directories(root / "Levels");
    std::filesystem::create_directories(root / "Infos");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before anything loads them.
    std::ofstream(root / "Levels" / "a.lvl") << "3 3";
    std::ofstream(root / "Sound Database.json") << "{\"sfx\": []}";
    std::ofstream(root / "Infos" / "info_1.txt") << "info_1";
    std::ofstream(root / "Catalog") << "{}";
    Resources::setRoot(root);

    // A file is found by its full name, by its name without the extension, or by a name that has
    // no extension at all. Missing files, paths that climb with .. or start at the root, and the
    // empty path all give no text.
    struct Case {
        const char* path;
        std::optional<std::string> text;
    } cases[] = {
        {"Levels/a.lvl", "3 3"},
        {"Levels/a", "3 3"},
        {"Sound Database", "{\"sfx\": []}"},
        {"Infos/info_1", "info_1"},
        {"Catalog", "{}"},
        {"Levels/missing", std::nullopt},
        {"../etc/passwd", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Resources::loadText(c.path), c.text) << c.path;
    auto json = Resources::loadJson("Sound Database");
    ASSERT_TRUE(json);
    EXPECT_TRUE((*json)["sfx"].is_array());
    EXPECT_FALSE(Resources::loadJson("Levels/a"));  // not JSON: empty, with an error line
    // The root is shared by the whole process, so it is pointed back at the test assets for the
    // tests that follow.
    Resources::setRoot(FERLOW_TEST_SOURCE_DIR "/assets");
}
