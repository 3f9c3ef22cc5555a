// PostgreSQL going away under the service, or not there when it starts: the service stays up,
// answers 503 with Retry-After meanwhile, says so in the log once, and recovers by itself.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "LiveService.hpp"
#include "PgCluster.hpp"

namespace ferlow::testing {
namespace {

using namespace std::chrono_literals;

class OutageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.error().empty()) << db.error(); }
    // Whatever a test did, the next one finds the server running.
    void TearDown() override { PgCluster::get().start(); }

    // Waits (bounded, nothing timed) until the check holds.
    template <class Check>
    static bool eventually(Check check) {
        for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;) {
            if (check()) return true;
            std::this_thread::sleep_for(50ms);
        }
        return check();
    }

    TestDatabase db{Database::Postgres};
};

TEST_F(OutageTest, AServiceStartedWhileTheDatabaseIsDownAnswers503UntilItIsBack) {
    PgCluster::get().stop();
    LiveService live(db.url());
    ASSERT_TRUE(live.ok()) << live.error();
    auto client = live.rawClient();
    for (const char* path : {"/api/GetRankings", "/api/GetPlayer?deviceId=d1", "/healthz"}) {
        auto r = client->Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 503) << path;
        EXPECT_EQ(r->get_header_value("Retry-After"), "5") << path;
    }
    GameClient game(live.baseAddress());
    EXPECT_EQ(game.updatePlayer({"d1", "Ann", 10}), "failed HTTP/1.1 503 Service Unavailable");

    ASSERT_TRUE(PgCluster::get().start());
    EXPECT_TRUE(eventually([&] { return client->Get("/api/GetRankings")->status == 200; }));
    EXPECT_EQ(game.updatePlayer({"d1", "Ann", 10}), "ok d1/Ann/10");
    EXPECT_EQ(client->Get("/healthz")->body, "ok\n");
}

TEST_F(OutageTest, ARestartOfTheDatabaseCostsNoRequest) {
    LiveService live(db.url());
    ASSERT_TRUE(live.ok()) << live.error();
    GameClient game(live.baseAddress());
    ASSERT_EQ(game.updatePlayer({"d1", "Ann", 10}), "ok d1/Ann/10");
    // Every pooled connection is in use once, so each of them is stale after the restart.
    std::vector<std::thread> readers;
    for (int i = 0; i < 24; ++i)
        readers.emplace_back([&] { live.rawClient()->Get("/api/GetPlayer?deviceId=d1"); });
    for (auto& t : readers) t.join();

    PgCluster::get().stop();
    ASSERT_TRUE(PgCluster::get().start());
    // The first use of each stale connection makes a new one and the request goes through.
    EXPECT_EQ(game.updatePlayer({"d1", "Ann", 20}), "ok d1/Ann/20");
    auto client = live.rawClient();
    for (int i = 0; i < 30; ++i) {
        auto r = client->Get("/api/GetPlayer?deviceId=d1");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << i << ": " << r->body;
    }
    // The refresher lived through it: a second process's change reaches this one's ranking.
    LiveService other(db.url());
    ASSERT_TRUE(other.ok()) << other.error();
    GameClient otherGame(other.baseAddress());
    ASSERT_EQ(otherGame.updatePlayer({"d2", "Bea", 30}), "ok d2/Bea/30");
    EXPECT_TRUE(eventually([&] { return game.getRankings() == "ok Bea/30 Ann/20"; })) << game.getRankings();
}

TEST_F(OutageTest, TheRefresherBacksOffAndSaysSoOncePerChange) {
    LiveService live(db.url());
    ASSERT_TRUE(live.ok()) << live.error();
    std::optional<CapturedServiceLog> log(std::in_place);
    PgCluster::get().stop();
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(PgCluster::get().start());
    auto back = [&] {
        const std::vector<std::string> lines = log->lines();
        return !lines.empty() && lines.back().find("answers again") != std::string::npos;
    };
    EXPECT_TRUE(eventually(back));
    const std::vector<std::string> lines = log->lines();
    log.reset();
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("Cannot refresh the ranking"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("The database answers again"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace ferlow::testing
