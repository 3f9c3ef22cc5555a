// The service as a program and as a front for the world: the development certificate, a clean
// stop on SIGTERM, a log without device identifiers, slow clients, the rate limit, health and
// metrics.
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "LiveService.hpp"
#include "TempFolder.hpp"
#include "TestTls.hpp"
#include "server/RateLimiter.hpp"
#include "server/ServiceLog.hpp"
#include "wire/BackendRecords.hpp"

namespace ferlow::testing {
namespace {

using namespace std::chrono_literals;

// A file that cannot be opened gives an empty string, so the searches for expected log lines then
// fail.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the real executable as a child process through its whole life: make a certificate, start,
// answer requests, stop on a signal. The log is examined only after the process has ended.
TEST(RankingsProgram, ServesWithADevelopmentCertificateAndStopsCleanlyOnSigterm) {
    TempFolder dir("ferlow-program");
    ASSERT_FALSE(dir.path().empty());
    const std::string program = FERLOW_RANKINGS_PROGRAM, certs = (dir.path() / "certs").string();
    ASSERT_EQ(std::system(("'" + program + "' --make-dev-cert '" + certs + "' >/dev/null").c_str()), 0);
    struct stat key {};
    ASSERT_EQ(::stat((certs + "/key.pem").c_str(), &key), 0);
    // The mask keeps just the permission bits: the private key may be read and written by its
    // owner and by nobody else.
    EXPECT_EQ(key.st_mode & 0777, 0600u);

    // Chosen before the fork, because both the child's command line and the client in the parent
    // need it.
    const int port = closedPort();
    const std::string log = (dir.path() / "service.log").string();
    pid_t pid = ::fork();
    if (pid == 0) {
        // Redirected before exec, since the open descriptor carries over into the program and its
        // log lines land in the file.
        std::freopen(log.c_str(), "w", stderr);
        std::string listen = "127.0.0.1:" + std::to_string(port), state = (dir.path() / "state").string();
        ::execl(program.c_str(), program.c_str(), "--listen", listen.c_str(), "--state-dir", state.c_str(),
                "--cert", (certs + "/cert.pem").c_str(), "--key", (certs + "/key.pem").c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // The certificate names localhost: the client checks it under that name.
    httplib::SSLClient client("localhost", port);
    client.set_ca_cert_path((certs + "/ca.pem").c_str());
    client.enable_server_certificate_verification(true);
    std::string body;
    // The program needs time to begin listening, and until then Get returns no response. 600 tries
    // with 50 ms pauses allow at least 30 s.
    for (int i = 0; i < 600 && body.empty(); ++i) {
        if (auto r = client.Get("/api/GetRankings")) {
            body = r->body;
        } else {
            std::this_thread::sleep_for(50ms);
        }
    }
    // The state folder is new, so the first answer must be an empty list.
    EXPECT_EQ(body, R"({"Status":200,"Message":"OK","Players":[]})");
    const std::string device = "device-7f3a9c";
    auto stored =
        client.Post("/api/UpdatePlayer", BackendRecords::toJson(UpdatePlayerRequest{{device, "Ann", 40}}),
                    "application/json");
    ASSERT_TRUE(stored);
    EXPECT_EQ(client.Get(("/api/GetPlayer?deviceId=" + device).c_str())->status, 200);

    ::kill(pid, SIGTERM);
    int status = 0;
    // Waiting for the exit also makes sure that the last log lines are written before the file is
    // read.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string text = readFile(log);
    EXPECT_NE(text.find("Stopping on SIGTERM"), std::string::npos) << text;
    EXPECT_NE(text.find("Stopped"), std::string::npos) << text;
    // The log names the device by its short hash, so an operator can still match lines; the next
    // check makes sure the identifier itself appears nowhere.
    EXPECT_NE(text.find("device=" + rankings::shortHash(device)), std::string::npos) << text;
    EXPECT_EQ(text.find(device), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "state" / "rankings.sqlite3"));
}

TEST(RankingsProgram, RefusesABadCommandLineWithAMessage) {
    const std::string program = FERLOW_RANKINGS_PROGRAM;
    for (const char* args : {"--listen nowhere", "--top 0", "--rate fast", "--bogus", "--log-level loud"}) {
        int status = std::system(("'" + program + "' " + args + " 2>/dev/null").c_str());
        // WIFEXITED separates a deliberate refusal from a crash, which would also give a nonzero
        // status.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << args;
    }
}

// Gives each test its own SQLite database, so players and counts do not carry over from one test
// to the next.
class FrontTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a database.
    void SetUp() override { ASSERT_TRUE(db.error().empty()) << db.error(); }
    TestDatabase db{Database::Sqlite};
};

// A client that finishes the TLS handshake and then sends its request a byte at a time.
TEST_F(FrontTest, AClientThatSendsItsRequestSlowlyIsCutOff) {
    ::signal(SIGPIPE, SIG_IGN);  // the cut shows as a failed write, not as a signal
    rankings::ServerSettings front;
    // Each byte comes only 20 ms after the last, far below this limit, so a timeout that restarted
    // with every read would not end the connection. The limit has to cover the request as a whole.
    front.requestTimeout = 1s;
    LiveService live(db.url(), {}, front);
    ASSERT_TRUE(live.ok()) << live.error();

    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_load_verify_locations(ctx, TestPki::get().trusted.caCert.c_str(), nullptr);
    BIO* bio = BIO_new_ssl_connect(ctx);
    BIO_set_conn_hostname(bio, ("127.0.0.1:" + std::to_string(live.port())).c_str());
    ASSERT_EQ(BIO_do_connect(bio), 1);
    // The header block is never closed by an empty line, so the request stays incomplete. Its 4000
    // and more bytes at 20 ms each would take over 80 s, longer than the loop's 60 s.
    const std::string request =
        "GET /api/GetRankings HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(4000, 'X');
    bool cut = false;
    auto end = std::chrono::steady_clock::now() + 60s;
    for (size_t i = 0; i < request.size() && std::chrono::steady_clock::now() < end; ++i) {
        // The cut is noticed on a write, and a write can still succeed shortly after the other
        // side has closed, so the loop goes on until one fails.
        if (BIO_write(bio, &request[i], 1) != 1) {
            cut = true;
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(cut) << "the server kept a client that sent " << request.size() << " bytes one by one";
    BIO_free_all(bio);
    SSL_CTX_free(ctx);

    // Everyone else is still served.
    EXPECT_EQ(live.rawClient()->Get("/api/GetRankings")->status, 200);
}

TEST_F(FrontTest, TheRateLimitAnswers429WithRetryAfterAndSparesHealthChecks) {
    // At 0.01 requests per second a new one is earned after 100 s, so within the test only the
    // burst of 3 is available and the fourth request is refused.
    LiveService live(db.url(), {.ratePerSecond = 0.01, .burst = 3});
    ASSERT_TRUE(live.ok()) << live.error();
    auto client = live.rawClient();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(client->Get("/api/GetRankings")->status, 200) << i;
    auto limited = client->Get("/api/GetRankings");
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 429);
    EXPECT_EQ(limited->body, R"({"Status":429,"Message":"Too many requests; please slow down"})");
    EXPECT_GE(std::stoi(limited->get_header_value("Retry-After")), 1);
    // The same client has just been refused, yet the health check passes without drawing on the
    // limit.
    EXPECT_EQ(client->Get("/healthz")->status, 200);

    // The game's client reports it as a failure, like any HTTP error.
    GameClient game(live.baseAddress());
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix whatever message follows.
    EXPECT_EQ(game.getRankings().rfind("failed ", 0), 0u);
}

TEST(RateLimiter, RefillsAtItsRateAndStaysBoundedInClients) {
    using Clock = rankings::RateLimiter::Clock;
    // Two per second with a burst of two, and a table meant for 32 clients. admit returns 0 to let
    // a request through, otherwise the whole seconds to wait.
    rankings::RateLimiter limiter(2.0, 2.0, 32);
    // Times are passed in, so the test moves the clock without sleeping.
    Clock::time_point t0{};
    EXPECT_EQ(limiter.admit("a", t0), 0);
    EXPECT_EQ(limiter.admit("a", t0), 0);
    // The burst is used up and the next request is earned in 0.5 s, which is reported as 1 whole
    // second.
    EXPECT_EQ(limiter.admit("a", t0), 1);
    EXPECT_EQ(limiter.admit("b", t0), 0);  // addresses are apart
    // Half a second at 2 per second earns exactly one request, so this one passes and the next is
    // refused.
    EXPECT_EQ(limiter.admit("a", t0 + 500ms), 0);
    EXPECT_EQ(limiter.admit("a", t0 + 500ms), 1);
    // Many addresses: the table stays bounded and a new one is still served.
    for (int i = 0; i < 10000; ++i) limiter.admit("c" + std::to_string(i), t0 + 1s);
    EXPECT_EQ(limiter.admit("newcomer", t0 + 1s), 0);
    EXPECT_EQ(rankings::RateLimiter(0, 1).admit("x"), 0);
}

TEST_F(FrontTest, HealthAndMetricsTellTheOperator) {
    LiveService live(db.url());
    ASSERT_TRUE(live.ok()) << live.error();
    auto client = live.rawClient();
    auto health = client->Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok\n");
    client->Get("/api/GetRankings");
    client->Get("/api/GetRankings");
    client->Post("/api/UpdatePlayer", BackendRecords::toJson(UpdatePlayerRequest{{"d1", "Ann", 5}}),
                 "application/json");
    // The nickname differs from the stored one only in case, which counts as taken: the answer is
    // 409 and no second player is stored.
    client->Post("/api/UpdatePlayer", BackendRecords::toJson(UpdatePlayerRequest{{"d2", "ann", 5}}),
                 "application/json");
    // The missing deviceId is deliberate and gives the 400 counted below.
    client->Get("/api/GetPlayer");
    auto metrics = client->Get("/metrics");
    ASSERT_TRUE(metrics);
    const std::string& m = metrics->body;
    // The line ends are part of the expected text, so a count of 1 cannot match the beginning of
    // 10. Durations include refused requests: UpdatePlayer shows 2, one with 200 and one with 409.
    for (const char* line :
         {"ferlow_requests_total{operation=\"GetRankings\",status=\"200\"} 2\n",
          "ferlow_requests_total{operation=\"UpdatePlayer\",status=\"200\"} 1\n",
          "ferlow_requests_total{operation=\"UpdatePlayer\",status=\"409\"} 1\n",
          "ferlow_requests_total{operation=\"GetPlayer\",status=\"400\"} 1\n",
          "ferlow_request_duration_seconds_count{operation=\"GetRankings\"} 2\n",
          "ferlow_request_duration_seconds_bucket{operation=\"UpdatePlayer\",le=\"+Inf\"} 2\n",
          "# TYPE ferlow_players_stored gauge\nferlow_players_stored 1\n"})
        EXPECT_NE(m.find(line), std::string::npos) << line << "\n" << m;
}

}  // namespace
}  // namespace ferlow::testing
