// A database written before device secrets and row ids: the service brings it up to date without
// losing a player, and the first update of each old player claims it.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>

#include "LiveService.hpp"
#include "server/DeviceSecret.hpp"
#include "server/Schema.hpp"
#include "wire/BackendRecords.hpp"

namespace ferlow::testing {
namespace {

// Runs SQL on the test's database directly; the rows of the last statement, "|"-joined.
std::vector<std::string> sql(Database kind, const std::string& url, const std::string& text) {
    std::vector<std::string> rows;
    if (kind == Database::Sqlite) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(url.substr(7).c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        auto collect = [](void* out, int n, char** values, char**) {
            std::string row;
            for (int i = 0; i < n; ++i) row += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
            static_cast<std::vector<std::string>*>(out)->push_back(row);
            return 0;
        };
        EXPECT_EQ(sqlite3_exec(db, text.c_str(), collect, &rows, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        return rows;
    }
    PGconn* conn = PQconnectdb(url.c_str());
    PGresult* r = PQexec(conn, text.c_str());
    EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK)
        << PQresultErrorMessage(r);
    for (int i = 0; i < PQntuples(r); ++i) {
        std::string row;
        for (int j = 0; j < PQnfields(r); ++j)
            row += (j ? "|" : "") + std::string(PQgetisnull(r, i, j) ? "NULL" : PQgetvalue(r, i, j));
        rows.push_back(row);
    }
    PQclear(r);
    PQfinish(conn);
    return rows;
}

class MigrationTest : public ::testing::TestWithParam<Database> {
protected:
    void SetUp() override { ASSERT_TRUE(db.error().empty()) << db.error(); }
    TestDatabase db{GetParam()};
};

TEST_P(MigrationTest, OldPlayersAreKeptAndClaimedByTheirFirstUpdate) {
    // The schema as the first release left it, with its players; "aIice" and "Alice" were two
    // names then.
    sql(GetParam(), db.url(),
        std::string(rankings::kMigrationsTable) + ";" + std::string(rankings::kMigrations[0]) +
            ";INSERT INTO schema_migrations VALUES (1, 0);"
            "INSERT INTO players VALUES ('dev-alice', 'Alice', 'alice', 900, 1, 1);"
            "INSERT INTO players VALUES ('dev-fake', 'aIice', 'aiice', 800, 2, 2);"
            "INSERT INTO players VALUES ('dev-bob', 'B0b', 'b0b', 700, 3, 3)");

    LiveService live(db.url());
    ASSERT_TRUE(live.ok()) << live.error();
    GameClient game(live.baseAddress());
    EXPECT_EQ(game.getRankings(), "ok Alice/900 aIice/800 B0b/700");
    // Each old player finds its own row, and only that one.
    for (const char* device : {"dev-alice", "dev-fake", "dev-bob"}) {
        const std::string seen = game.getRankingsFor(device);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), '*'), 1) << seen;
    }
    // Today the look-alikes are one name: no one new can take either.
    EXPECT_EQ(game.validateNickname("ALlCE"), "ok false taken");
    EXPECT_EQ(game.validateNickname("Bob"), "ok false taken");

    // The first update of an old player, without a secret, claims it and is issued one; then the
    // secret is needed. Both look-alikes keep their names.
    auto client = live.rawClient();
    auto post = [&](const std::string& device, const std::string& nickname, int score,
                    const std::string& secret) {
        auto r = client->Post("/api/UpdatePlayer",
                              BackendRecords::toJson(UpdatePlayerRequest{{device, nickname, score}, secret}),
                              "application/json");
        UpdatePlayerResponse reply;
        EXPECT_TRUE(r && BackendRecords::read(r->body, reply).empty());
        return reply;
    };
    auto claimed = post("dev-fake", "aIice", 850, "");
    EXPECT_EQ(claimed.Status, 200) << claimed.Message;
    ASSERT_EQ(claimed.Secret.size(), 64u);
    EXPECT_EQ(post("dev-fake", "aIice", 860, "").Status, 403);
    EXPECT_EQ(post("dev-fake", "aIice", 870, claimed.Secret).Status, 200);
    EXPECT_EQ(post("dev-alice", "Alice", 950, "").Status, 200);
    EXPECT_EQ(game.getRankings(), "ok Alice/950 aIice/870 B0b/700");

    // Kept as its hash only, and every player has a row id of its own.
    EXPECT_EQ(sql(GetParam(), db.url(), "SELECT secret_hash FROM players WHERE device_id = 'dev-fake'"),
              std::vector<std::string>{rankings::DeviceSecret::hash(claimed.Secret)});
    EXPECT_EQ(sql(GetParam(), db.url(), "SELECT count(DISTINCT row_id) FROM players WHERE row_id LIKE 'r%'"),
              std::vector<std::string>{"3"});
    EXPECT_EQ(sql(GetParam(), db.url(), "SELECT secret_hash FROM players WHERE device_id = 'dev-bob'"),
              std::vector<std::string>{"NULL"});
}

INSTANTIATE_TEST_SUITE_P(Databases, MigrationTest, ::testing::Values(Database::Sqlite, Database::Postgres),
                         [](const auto& info) {
                             return info.param == Database::Sqlite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace
}  // namespace ferlow::testing
