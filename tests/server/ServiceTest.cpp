// The rankings service through the game's own client and a plain HTTPS client, on SQLite and on
// PostgreSQL: every operation and rule, bad requests, concurrent writers and a restart.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "LiveService.hpp"
#include "wire/BackendRecords.hpp"

namespace ferlow::testing {
namespace {

// Each TEST_P runs once for SQLite and once for PostgreSQL. The database belongs to the fixture
// and the services are locals of the test bodies, so a service ends before its database does, and
// one test can start several in turn on the same data.
class ServiceTest : public ::testing::TestWithParam<Database> {
protected:
    // A fatal failure here keeps the test body from running without a database.
    void SetUp() override { ASSERT_TRUE(db.error().empty()) << db.error(); }

    // The service on this test's database, started anew.
    std::unique_ptr<LiveService> start(rankings::ServiceSettings settings = {}) {
        // ASSERT needs a function that returns void, so a failed start is only recorded here, and
        // the tests check ok() again before they go on.
        auto live = std::make_unique<LiveService>(db.url(), settings);
        EXPECT_TRUE(live->ok()) << live->error();
        return live;
    }

    // The parameter is set before the fixture is constructed, so GetParam() can be used in this
    // initializer.
    TestDatabase db{GetParam()};
};

// Without a secret this is what a device sends at its first update.
std::string updateBody(const std::string& device, const std::string& nickname, int score,
                       const std::string& secret = {}) {
    return BackendRecords::toJson(UpdatePlayerRequest{{device, nickname, score}, secret});
}

// The "Secret" of an UpdatePlayer reply (empty when none was issued).
std::string issuedSecret(const std::string& body) {
    // read() gives an empty text on success; a body that cannot be read therefore counts as no
    // secret too.
    UpdatePlayerResponse reply;
    return BackendRecords::read(body, reply).empty() ? reply.Secret : std::string();
}

// GameClient turns each answer into one line, such as "ok dev-a/Ann/1200" or "failed" with the
// message. The steps build on each other, so their order matters: the ties at the end depend on
// who reached a score first.
TEST_P(ServiceTest, TheGameClientRegistersScoresAndReadsTheRanking) {
    auto live = start();
    ASSERT_TRUE(live->ok());
    GameClient game(live->baseAddress());

    EXPECT_EQ(game.getRankings(), "ok");
    // An unknown device is a success without a player, not an error.
    EXPECT_EQ(game.getPlayer("dev-a"), "ok none");
    EXPECT_EQ(game.validateNickname("Ann"), "ok true");
    EXPECT_EQ(game.updatePlayer({"dev-a", "Ann", 1200}), "ok dev-a/Ann/1200");
    EXPECT_EQ(game.getPlayer("dev-a"), "ok dev-a/Ann/1200");
    // Taken, whatever the case; the holder's own record is untouched.
    EXPECT_EQ(game.validateNickname("aNN"), "ok false taken");
    EXPECT_EQ(game.updatePlayer({"dev-b", "ANN", 50}), "failed This nickname is already taken");
    // The refused update has not created a record for dev-b either.
    EXPECT_EQ(game.getPlayer("dev-b"), "ok none");

    // Best first; an equal score goes behind whoever reached it first; a lower score (progress
    // reset on the device) keeps the best, a new nickname is taken.
    EXPECT_EQ(game.updatePlayer({"dev-b", "Bea", 1200}), "ok dev-b/Bea/1200");
    EXPECT_EQ(game.updatePlayer({"dev-c", "Cid", 3000}), "ok dev-c/Cid/3000");
    // The reply shows what is stored, not what was sent: the new nickname with the old best score.
    EXPECT_EQ(game.updatePlayer({"dev-a", "Anna", 100}), "ok dev-a/Anna/1200");
    // Anna stays ahead of Bea although her record was written last: a new nickname or a lower
    // score does not move the time at which 1200 was reached.
    EXPECT_EQ(game.getRankings(), "ok Cid/3000 Anna/1200 Bea/1200");
    // The old nickname is free again, and a raised score is a new moment for ties.
    EXPECT_EQ(game.validateNickname("Ann"), "ok true");
    // Sending the same best score again is no raise, so Cid keeps the earlier time and stays ahead
    // when Anna reaches 3000 next.
    EXPECT_EQ(game.updatePlayer({"dev-c", "Cid", 3000}), "ok dev-c/Cid/3000");
    EXPECT_EQ(game.updatePlayer({"dev-a", "Anna", 3000}), "ok dev-a/Anna/3000");
    EXPECT_EQ(game.getRankings(), "ok Cid/3000 Anna/3000 Bea/1200");
}

// Each case breaks one rule and is sent for a device that already has a record, so a refusal that
// still wrote something would show in the ranking afterwards.
TEST_P(ServiceTest, RefusedUpdatesKeepTheStoredRecord) {
    auto live = start({.top = 2});
    ASSERT_TRUE(live->ok());
    GameClient game(live->baseAddress());
    ASSERT_EQ(game.updatePlayer({"dev-a", "Ann", 500}), "ok dev-a/Ann/500");
    ASSERT_EQ(game.updatePlayer({"dev-z", "Zed", 10}), "ok dev-z/Zed/10");

    struct Case {
        Player player;
        std::string answer;
        std::string validate;  // what ValidateNickname says of the same nickname
    };
    const std::string badForm = "failed A nickname has 3 to 16 letters or digits";
    // The lengths are just outside the limits, 2 and 17 characters, and the scores are -1 and
    // 86801. The nickname cases carry 600 against the stored 500, so a wrongly admitted one would
    // raise the score. "zED" differs from the stored "Zed" only in case.
    const Case cases[] = {
        {{"dev-a", "Al", 600}, badForm, "ok false length"},
        {{"dev-a", "Abcdefghijklmnopq", 600}, badForm, "ok false length"},
        {{"dev-a", "Ann Lee", 600},
         "failed A nickname has only the letters A to Z and digits",
         "ok false characters"},
        {{"dev-a", "Anné", 600},
         "failed A nickname has only the letters A to Z and digits",
         "ok false characters"},
        {{"dev-a", "xXShiTXx", 600}, "failed This nickname is not allowed", "ok false not_allowed"},
        {{"dev-a", "Merdeux", 600}, "failed This nickname is not allowed", "ok false not_allowed"},
        {{"dev-a", "Cazzone", 600}, "failed This nickname is not allowed", "ok false not_allowed"},
        {{"dev-a", "zED", 600}, "failed This nickname is already taken", "ok false taken"},
        {{"dev-a", "Ann", -1}, "failed A score is a whole number from 0 to 86800", "ok false"},
        {{"dev-a", "Ann", 86801}, "failed A score is a whole number from 0 to 86800", "ok false"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game.updatePlayer(c.player), c.answer) << c.player.Nickname << " " << c.player.Score;
        // The two cases with "Ann" fail by their score, which ValidateNickname is not given, so
        // there is no matching answer to compare.
        if (c.player.Nickname != "Ann") {
            EXPECT_EQ(game.validateNickname(c.player.Nickname), c.validate) << c.player.Nickname;
        }
    }
    // One look after all cases is enough: the best score is kept, so an admitted 600 could not
    // have been undone by a later case.
    EXPECT_EQ(game.getRankings(), "ok Ann/500 Zed/10");

    // The edges of what is admitted; the ranking holds the best two (--top).
    EXPECT_EQ(game.updatePlayer({"dev-b", "Abc", 0}), "ok dev-b/Abc/0");
    // 16 characters and the highest score, after 3 characters and 0 in the line before: both ends
    // of both ranges are admitted.
    EXPECT_EQ(game.updatePlayer({"dev-c", "Abcdefghijklmnop", 86800}), "ok dev-c/Abcdefghijklmnop/86800");
    EXPECT_EQ(game.validateNickname("Nazionale2"), "ok true");
    // Four devices are stored by now; Zed with 10 and Abc with 0 fall outside the best two.
    EXPECT_EQ(game.getRankings(), "ok Abcdefghijklmnop/86800 Ann/500");
}

// Every refusal must come as a readable record whose Status equals the HTTP status, with the exact
// message, and must leave the stored data as it was.
TEST_P(ServiceTest, BadRequestsAreRefusedAndChangeNothing) {
    auto live = start();
    ASSERT_TRUE(live->ok());
    auto client = live->rawClient();
    // The secret in this reply is not kept: the requests below are refused before one would
    // matter.
    ASSERT_EQ(client->Post("/api/UpdatePlayer", updateBody("dev-a", "Ann", 500), "application/json")->status,
              200);
    const std::string before = client->Get("/api/GetRankings")->body;

    struct Case {
        const char* name;
        std::string method, path, body;
        int http;
        std::string message;
    };
    // Valid JSON with a better score, so only its size can be the reason for the refusal. The
    // padding alone is 4096 characters, and the rest takes the body over 4 KiB.
    const std::string big = R"({"Player":{"DeviceId":"dev-a","Nickname":"Ann","Score":900},"pad":")" +
                            std::string(4096, 'x') + "\"}";
    // The cases with a readable Player name dev-a or no device at all, so anything wrongly stored
    // would show in the two comparisons at the end.
    const Case cases[] = {
        {"no parameter", "GET", "/api/GetPlayer", "", 400, "The parameter \"deviceId\" is missing"},
        {"empty parameter", "GET", "/api/GetPlayer?deviceId=", "", 400,
         "The parameter \"deviceId\" is missing"},
        {"parameter twice", "GET", "/api/GetPlayer?deviceId=a&deviceId=b", "", 400,
         "The parameter \"deviceId\" is given more than once"},
        {"long device", "GET", "/api/GetPlayer?deviceId=" + std::string(129, 'd'), "", 400,
         "The device identifier is too long"},
        {"no nickname", "GET", "/api/ValidateNickname?nick=Ann", "", 400,
         "The parameter \"nickname\" is missing"},
        {"not JSON", "POST", "/api/UpdatePlayer", "Player=dev-a", 400, "The request is not valid JSON"},
        {"not an object", "POST", "/api/UpdatePlayer", "[1]", 400, "The request is not a JSON object"},
        {"no Player", "POST", "/api/UpdatePlayer", R"({"player2":{}})", 400, "The request has no \"Player\""},
        {"no Score", "POST", "/api/UpdatePlayer", R"({"Player":{"DeviceId":"dev-a","Nickname":"Ann"}})", 400,
         "The request's \"Player\" has no \"Score\""},
        {"null nickname", "POST", "/api/UpdatePlayer",
         R"({"Player":{"DeviceId":"dev-a","Nickname":null,"Score":9}})", 400,
         "The request's \"Nickname\" is not a string"},
        {"text score", "POST", "/api/UpdatePlayer",
         R"({"Player":{"DeviceId":"dev-a","Nickname":"Ann","Score":"9"}})", 400,
         "The request's \"Score\" is not a 32-bit integer"},
        {"empty device", "POST", "/api/UpdatePlayer", updateBody("", "Ann", 900), 400,
         "The device identifier is missing"},
        {"over 4 KiB", "POST", "/api/UpdatePlayer", big, 413, "The request body is larger than 4 KiB"},
        {"unknown path", "GET", "/api/DeletePlayer?deviceId=dev-a", "", 404,
         "There is nothing at this address"},
        {"GET of the update", "GET", "/api/UpdatePlayer", "", 405, "This address answers only POST"},
        {"POST of a lookup", "POST", "/api/GetRankings", "{}", 405, "This address answers only GET"},
        {"DELETE", "DELETE", "/api/GetPlayer?deviceId=dev-a", "", 405, "This address answers only GET"},
    };
    for (const auto& c : cases) {
        // A method other than GET and POST is sent as DELETE; a case with a further method needs a
        // branch of its own here.
        httplib::Result r = c.method == "GET"    ? client->Get(c.path.c_str())
                            : c.method == "POST" ? client->Post(c.path.c_str(), c.body, "application/json")
                                                 : client->Delete(c.path.c_str());
        // An empty result means that no HTTP answer came at all, so this must stop the test before
        // `r` is used.
        ASSERT_TRUE(r) << c.name << ": " << httplib::to_string(r.error());
        EXPECT_EQ(r->status, c.http) << c.name;
        // Status and Message are all that is needed from a refusal, so the reply type of one
        // operation serves to read the answers of all the paths, even of an unknown one.
        GetPlayerResponse asRecord;
        ASSERT_EQ(BackendRecords::read(r->body, asRecord), "") << c.name << ": " << r->body;
        EXPECT_EQ(asRecord.Status, c.http) << c.name;
        EXPECT_EQ(asRecord.Message, c.message) << c.name;
    }
    // Compared byte for byte with the reply from before the bad requests.
    EXPECT_EQ(client->Get("/api/GetRankings")->body, before);
    EXPECT_EQ(client->Get("/api/GetPlayer?deviceId=dev-a")->body,
              R"({"Status":200,"Message":"OK","Player":{"DeviceId":"dev-a","Nickname":"Ann","Score":500}})");
}

// 32 threads write to one shared device and to one of their own, then all claim the same nickname.
// The end state is the same in whatever order the updates arrive, so it can be checked exactly.
TEST_P(ServiceTest, ConcurrentWritersLoseNothingAndDoubleNothing) {
    // 0 switches the rate limit off; the clients here send as fast as they can, and a refusal
    // would count as a failure.
    auto live = start({.ratePerSecond = 0});
    ASSERT_TRUE(live->ok());
    constexpr int kClients = 32, kRounds = 8;
    // The shared device is registered before the threads start. Only the first update is issued a
    // secret, and every thread needs it.
    auto first =
        live->rawClient()->Post("/api/UpdatePlayer", updateBody("shared", "Shared", 0), "application/json");
    ASSERT_TRUE(first);
    const std::string sharedSecret = issuedSecret(first->body);
    ASSERT_FALSE(sharedSecret.empty()) << first->body;
    std::atomic<int> nicknameWins{0};
    std::mutex failureMutex;
    std::vector<std::string> failures;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            // A client of its own for each thread, so the requests really run side by side.
            auto client = live->rawClient();
            const std::string own = "own" + std::to_string(c);
            std::string ownSecret;
            // For the shared score, c * 8 + round gives each number from 0 to 255 once. Times 7,
            // modulo 256, it still gives each once, as 7 and 256 have no common factor, only in a
            // scattered order; plus 1 makes it 1 to 256. Client 1 in round 2 sends 10 * 7 + 1 =
            // 71, and client 9 in round 1 sends the highest, 511 % 256 + 1 = 256.
            for (int round = 0; round < kRounds; ++round) {
                // Everyone raises the one shared device and its own, in an order of its own.
                int shared = (c * kRounds + round) * 7 % (kClients * kRounds) + 1;
                auto a =
                    client->Post("/api/UpdatePlayer", updateBody("shared", "Shared", shared, sharedSecret),
                                 "application/json");
                // The own scores rise from 0 to 70 in steps of 10. In round 0 the secret is still
                // empty, as this is the device's first update.
                auto b = client->Post("/api/UpdatePlayer",
                                      updateBody(own, "Own" + std::to_string(c), round * 10, ownSecret),
                                      "application/json");
                // Read in the first round only: later replies carry no secret and would empty the
                // one that is kept.
                if (round == 0 && b) ownSecret = issuedSecret(b->body);
                // A shared score below the stored best is still answered with 200, so any other
                // answer is a failure.
                for (const auto* r : {&a, &b})
                    if (!*r || (*r)->status != 200 ||
                        (*r)->body.find("\"Status\":200") == std::string::npos) {
                        std::lock_guard lock(failureMutex);
                        failures.push_back(*r ? (*r)->body : httplib::to_string(r->error()));
                    }
            }
            // All of them want the same new nickname: exactly one gets it.
            auto claim = client->Post("/api/UpdatePlayer", updateBody(own, "Winner", 1, ownSecret),
                                      "application/json");
            // A client that loses the nickname is refused by design, so it is not added to the
            // failures. The claim's score of 1 is below the stored 70 and must not lower it.
            if (claim && claim->body.find("\"Status\":200") != std::string::npos) ++nicknameWins;
        });
    // After the join no thread writes to `failures` any more, so it is read without the mutex.
    for (auto& t : clients) t.join();
    // front() is reached only when the expectation fails, that is when there is a first failure.
    EXPECT_TRUE(failures.empty()) << failures.size() << " failed, the first: " << failures.front();
    EXPECT_EQ(nicknameWins, 1);

    auto client = live->rawClient();
    // 256 is the highest shared score sent, by one request alone. Were a lower score written over
    // it by a competing update, this would show it.
    EXPECT_EQ(
        client->Get("/api/GetPlayer?deviceId=shared")->body,
        R"({"Status":200,"Message":"OK","Player":{"DeviceId":"shared","Nickname":"Shared","Score":256}})");
    GetRankingsResponse ranking;
    ASSERT_EQ(BackendRecords::read(client->Get("/api/GetRankings")->body, ranking), "");
    ASSERT_TRUE(ranking.Players);
    ASSERT_EQ(ranking.Players->size(), size_t{kClients + 1});  // one row per device, none twice
    std::set<std::string> rows;
    for (const auto& p : *ranking.Players) {
        // The set drops repeats, so its size matches the number of rows only if every row has an
        // identifier of its own.
        rows.insert(p.DeviceId);
        if (p.Nickname != "Shared") {
            // The last round sent 7 * 10 = 70. It holds for the winner of the nickname as well,
            // which is why only "Shared" is left out.
            EXPECT_EQ(p.Score, (kRounds - 1) * 10) << p.Nickname;
        }
    }
    EXPECT_EQ(rows.size(), size_t{kClients + 1});
}

// A device proves itself with the secret it was issued at its first update; the ranking shows
// no device's identifier but the asking device's own.
TEST_P(ServiceTest, OnlyTheDeviceWithItsSecretRewritesItsPlayer) {
    auto live = start();
    ASSERT_TRUE(live->ok());
    auto client = live->rawClient();
    // A failed connection comes back as its error text, so the comparisons below fail with the
    // reason in view.
    auto post = [&](const std::string& body) {
        auto r = client->Post("/api/UpdatePlayer", body, "application/json");
        return r ? r->body : httplib::to_string(r.error());
    };
    const std::string reply = post(updateBody("victim", "Victim", 5000));
    const std::string secret = issuedSecret(reply);
    ASSERT_EQ(secret.size(), 64u) << reply;
    // The secret is not shown anywhere else, and a second update is not issued a new one.
    EXPECT_EQ(client->Get("/api/GetPlayer?deviceId=victim")->body.find(secret), std::string::npos);
    // One reply for a missing, a wrong and another device's secret. It also shows the stored
    // player, still with the first nickname and score.
    const std::string refused =
        R"({"Status":403,"Message":"This update does not carry the secret of the device it names","Reason":"secret","Player":{"DeviceId":"victim","Nickname":"Victim","Score":5000}})";
    // A secret that is valid for its own device, to show that it does not open another's record.
    // It is used once more below, so that the claim to "VICTIM" can fail only because of the
    // nickname.
    const std::string thiefSecret = issuedSecret(post(updateBody("thief", "Thief", 1)));
    struct Case {
        const char* name;
        std::string body, answer;
    };
    // The order matters: the right secret comes last and sends 6000. As the best score is kept,
    // its answer would show 86800 if one of the refused updates had been stored.
    const Case cases[] = {
        {"no secret", updateBody("victim", "Hacked", 86800), refused},
        {"a wrong secret", updateBody("victim", "Hacked", 86800, std::string(64, '0')), refused},
        {"another device's", updateBody("victim", "Hacked", 86800, thiefSecret), refused},
        {"the secret", updateBody("victim", "Victim", 6000, secret),
         R"({"Status":200,"Message":"OK","Player":{"DeviceId":"victim","Nickname":"Victim","Score":6000}})"},
    };
    for (const Case& c : cases) EXPECT_EQ(post(c.body), c.answer) << c.name;
    // The victim's name was never freed for another device.
    EXPECT_NE(post(updateBody("thief", "VICTIM", 1, thiefSecret)).find("\"Reason\":\"taken\""),
              std::string::npos);

    // Row ids in place of device identifiers; the asking device sees its own row as its own.
    const std::string ranking = client->Get("/api/GetRankings")->body;
    // The search minds the case: the nicknames "Victim" and "Thief" may appear, the lower-case
    // device identifiers may not.
    EXPECT_EQ(ranking.find("victim"), std::string::npos) << ranking;
    EXPECT_EQ(ranking.find("thief"), std::string::npos) << ranking;
    GameClient game(live->baseAddress());
    // The star marks the row of the asking device; after the bar come its place and its own
    // record.
    EXPECT_EQ(game.getRankingsFor("victim"), "ok *Victim/6000 Thief/1 | 1 Victim/6000");
    // An unknown device still gets the ranking, with place 0 and an empty record.
    EXPECT_EQ(game.getRankingsFor("stranger"), "ok Victim/6000 Thief/1 | 0 /0");
}

// Outside the top the device still learns where it stands; a request without a device (an older
// game) gets the reply it always got.
TEST_P(ServiceTest, TheOwnPlaceIsToldBelowTheTop) {
    auto live = start({.top = 2});
    ASSERT_TRUE(live->ok());
    GameClient game(live->baseAddress());
    // Bea and Cid have the same score, and the order of the updates below puts Bea first.
    const Player players[] = {{"d1", "Ann", 900}, {"d2", "Bea", 700}, {"d3", "Cid", 700}, {"d4", "Dan", 100}};
    // render() writes a player in the same form as the client's answers, so the expected text need
    // not be spelled out for each.
    for (const Player& p : players) ASSERT_EQ(game.updatePlayer(p), "ok " + render(p));
    EXPECT_EQ(game.getRankingsFor("d2"), "ok Ann/900 *Bea/700 | 2 Bea/700");
    // Tied with Bea, reached later: third.
    EXPECT_EQ(game.getRankingsFor("d3"), "ok Ann/900 Bea/700 | 3 Cid/700");
    // The place counts all players, not only the two that are listed.
    EXPECT_EQ(game.getRankingsFor("d4"), "ok Ann/900 Bea/700 | 4 Dan/100");
    auto client = live->rawClient();
    GetRankingsResponse old;
    const std::string plain = client->Get("/api/GetRankings")->body;
    ASSERT_EQ(BackendRecords::read(plain, old), "");
    // The raw text is searched as well, since a field with a default value could look the same as
    // a missing one after reading.
    EXPECT_EQ(plain.find("\"Position\""), std::string::npos) << plain;
    EXPECT_FALSE(old.Player);
    // The identifier is checked here too: given twice, or with a control character once %01 is
    // decoded, it is refused.
    for (const char* bad : {"/api/GetRankings?deviceId=d1&deviceId=d2", "/api/GetRankings?deviceId=%01"}) {
        auto r = client->Get(bad);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << bad;
    }
}

TEST_P(ServiceTest, ARestartKeepsTheRanking) {
    {
        // The inner block ends the client and the first service before the second one starts, so
        // what is read below can come only from the database.
        auto live = start();
        ASSERT_TRUE(live->ok());
        GameClient game(live->baseAddress());
        ASSERT_EQ(game.updatePlayer({"dev-a", "Ann", 700}), "ok dev-a/Ann/700");
        ASSERT_EQ(game.updatePlayer({"dev-b", "Bea", 900}), "ok dev-b/Bea/900");
    }
    auto live = start();
    ASSERT_TRUE(live->ok());
    GameClient game(live->baseAddress());
    EXPECT_EQ(game.getRankings(), "ok Bea/900 Ann/700");
    // A nickname stored before the restart is still held, and still without regard to case.
    EXPECT_EQ(game.updatePlayer({"dev-c", "bea", 1}), "failed This nickname is already taken");
}

// Two service processes behind one load balancer, sharing one PostgreSQL database.
TEST(SharedDatabase, ServicesOnOnePostgresDatabaseSeeEachOthersChanges) {
    // A plain TEST outside the fixture, since it needs PostgreSQL whatever the parameter. The
    // database is declared before the services and so outlasts them.
    TestDatabase db(Database::Postgres);
    ASSERT_TRUE(db.error().empty()) << db.error();
    LiveService a(db.url()), b(db.url());
    ASSERT_TRUE(a.ok() && b.ok()) << a.error() << b.error();
    auto clientA = a.rawClient(), clientB = b.rawClient();
    ASSERT_EQ(clientA->Post("/api/UpdatePlayer", updateBody("dev-a", "Ann", 300), "application/json")->status,
              200);
    // The other process hears of it and refreshes its ranking (bounded wait, no timing asserted).
    GameClient game(b.baseAddress());
    // The star and the place show that the second service knows the device as well as its score.
    const std::string expected = "ok *Ann/300 | 1 Ann/300";
    std::string seen;
    // At most 200 tries with 50 ms between them, about 10 seconds besides the requests. The loop
    // ends at the first match; otherwise the last answer goes into the failure message.
    for (int i = 0; i < 200 && seen != expected; ++i) {
        seen = game.getRankingsFor("dev-a");
        if (seen != expected) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(seen, expected);
    // A nickname stored through one service is taken at the other too, whatever the case.
    EXPECT_NE(clientB->Post("/api/UpdatePlayer", updateBody("dev-b", "ANN", 10), "application/json")
                  ->body.find("This nickname is already taken"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Databases, ServiceTest, ::testing::Values(Database::Sqlite, Database::Postgres),
                         [](const auto& info) {
                             // The text becomes the last part of the test's name, so a filter can
                             // choose one database.
                             return info.param == Database::Sqlite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace
}  // namespace ferlow::testing
