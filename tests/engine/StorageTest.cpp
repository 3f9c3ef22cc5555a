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

using namespace engine;

namespace {
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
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
}

TEST(Preferences, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    HeadlessApp app;
    { std::ofstream(Preferences::filePath()) << "{\"lang\": \"it\""; }
    Preferences::reload();
    LogCapture log;
    EXPECT_FALSE(Preferences::hasKey("lang"));
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 1u);
    bool asideFound = false;
    for (const auto& e : std::filesystem::directory_iterator(app.dataDir()))
        if (e.path().filename().string().rfind("preferences.json.corrupt-", 0) == 0) {
            asideFound = true;
            EXPECT_EQ(readFile(e.path()), "{\"lang\": \"it\"");
        }
    EXPECT_TRUE(asideFound);
    Preferences::setString("lang", "fr");
    EXPECT_TRUE(Preferences::save());
}

TEST(Preferences, AKilledSaveNeverLeavesATornFile) {
    HeadlessApp app;
    Preferences::setString("k", payload(0));
    ASSERT_TRUE(Preferences::save());
    std::mt19937 rng(12345);
    for (int round = 0; round < 12; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 1;; ++i) {
                Preferences::setString("k", payload(i));
                Preferences::save();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 5000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        auto json = nlohmann::json::parse(readFile(Preferences::filePath()), nullptr, false);
        ASSERT_TRUE(json.is_object()) << "round " << round;
        std::string value = json["k"].get<std::string>();
        std::string first = value.substr(0, value.find(';') + 1);
        EXPECT_EQ(value.size() % first.size(), 0u);
        EXPECT_EQ(value.find_first_not_of(first), std::string::npos);  // one whole save, not a mix
    }
}

TEST(Resources, PathsResolveWithOrWithoutExtension) {
    HeadlessApp app;
    auto root = app.dataDir() / "assets";
    std::filesystem::create_directories(root / "Levels");
    std::filesystem::create_directories(root / "Infos");
    std::ofstream(root / "Levels" / "a.lvl") << "3 3";
    std::ofstream(root / "Sound Database.json") << "{\"sfx\": []}";
    std::ofstream(root / "Infos" / "info_1.txt") << "info_1";
    std::ofstream(root / "Catalog") << "{}";
    Resources::setRoot(root);

    struct Case {
        const char* path;
        std::optional<std::string> text;
    } cases[] = {
        {"Levels/a.lvl", "3 3"},        {"Levels/a", "3 3"},       {"Sound Database", "{\"sfx\": []}"},
        {"Infos/info_1", "info_1"},     {"Catalog", "{}"},         {"Levels/missing", std::nullopt},
        {"../etc/passwd", std::nullopt}, {"/etc/passwd", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Resources::loadText(c.path), c.text) << c.path;
    auto json = Resources::loadJson("Sound Database");
    ASSERT_TRUE(json);
    EXPECT_TRUE((*json)["sfx"].is_array());
    EXPECT_FALSE(Resources::loadJson("Levels/a"));  // not JSON: empty, with an error line
    Resources::setRoot(FERLOW_DEFAULT_ASSET_DIR);
}
