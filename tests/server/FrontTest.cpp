// The service's network front as the world meets it: slow and idle clients, the cap on one
// address's connections, strict HTTP, pipelining, the TLS suites, the rate limit, a trusted load
// balancer's PROXY line, the metrics listener and the browser build's files.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "LiveService.hpp"
#include "RawClient.hpp"
#include "TempFolder.hpp"
#include "TestTls.hpp"
#include "server/ProxyProtocol.hpp"
#include "server/RateLimiter.hpp"
#include "wire/BackendRecords.hpp"

namespace ferlow::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string updateBody(const std::string& device, const std::string& nickname, int score) {
    return BackendRecords::toJson(UpdatePlayerRequest{{device, nickname, score}});
}

class FrontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.error().empty()) << db.error();
        ::signal(SIGPIPE, SIG_IGN);  // a cut shows as a failed write, not as a signal
    }
    TestDatabase db{Database::Sqlite};
};

// A client that finishes the TLS handshake and then sends its request a byte at a time.
TEST_F(FrontTest, AClientThatSendsItsRequestSlowlyIsCutOff) {
    rankings::ServerSettings front;
    front.headerTimeout = 1s;
    LiveService live(db.url(), {}, front);
    ASSERT_TRUE(live.ok()) << live.error();

    RawClient slow(live.port());
    ASSERT_TRUE(slow.handshake());
    const std::string request =
        "GET /api/GetRankings HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(4000, 'X');
    bool cut = false;
    auto end = Clock::now() + 60s;
    for (size_t i = 0; i < request.size() && Clock::now() < end && !cut; ++i) {
        cut = !slow.send(std::string_view(request).substr(i, 1));
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(cut) << "the server kept a client that sent " << request.size() << " bytes one by one";

    // Everyone else is still served.
    EXPECT_EQ(live.rawClient()->Get("/api/GetRankings")->status, 200);
}

// Idle connections cost no thread, one address may hold only so many, and whatever it holds
// goes at the header deadline; other addresses are served all the while.
TEST_F(FrontTest, OneAddressHoldingHundredsOfIdleConnectionsStarvesNobody) {
    rankings::ServerSettings front;
    front.headerTimeout = 2s;
    front.maxConnectionsPerClient = 16;
    LiveService live(db.url(), {.ratePerSecond = 0}, front);
    ASSERT_TRUE(live.ok()) << live.error();

    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 400; ++i) {
        idle.push_back(std::make_unique<RawClient>(live.port(), "127.0.0.2"));
        ASSERT_TRUE(idle.back()->connected()) << i;
    }
    // While they are held, another address is answered, again and again.
    auto other = live.rawClient();
    for (int i = 0; i < 20; ++i) {
        auto r = other->Get("/api/GetRankings");
        ASSERT_TRUE(r) << i << ": " << httplib::to_string(r.error());
        EXPECT_EQ(r->status, 200);
    }
    // Those over the cap were closed at once; the rest at the deadline (bounds are generous:
    // what is checked is that they go, not how fast).
    int early = 0;
    for (auto& c : idle) early += c->closedWithin(0ms) ? 1 : 0;
    for (int i = 0; i < 100 && early < 400 - 16; ++i) {
        std::this_thread::sleep_for(20ms);
        early = 0;
        for (auto& c : idle) early += c->closed() || c->closedWithin(0ms) ? 1 : 0;
    }
    EXPECT_GE(early, 400 - 16);
    int closed = 0;
    for (auto& c : idle) closed += c->closed() || c->closedWithin(15s) ? 1 : 0;
    EXPECT_EQ(closed, 400);
    // The operator sees it.
    auto metrics = httplib::Client("127.0.0.1", live.metricsPort()).Get("/metrics");
    ASSERT_TRUE(metrics);
    const std::string refused = "ferlow_connections_refused_total{reason=\"per_client\"} ";
    size_t at = metrics->body.find(refused);
    ASSERT_NE(at, std::string::npos) << metrics->body;
    EXPECT_GE(std::stoi(metrics->body.substr(at + refused.size())), 400 - 16);

    // The address's count went with them: it is served again.
    RawClient back(live.port(), "127.0.0.2");
    ASSERT_TRUE(back.handshake());
    back.send("GET /api/GetRankings HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(statusLines(back.receive()), std::vector<std::string>{"HTTP/1.1 200 OK"});
}

// Requests that a proxy in front could read differently from the service are refused with 400
// and the connection closed; none of them stores anything.
TEST_F(FrontTest, AmbiguousOrMalformedRequestsAreRefusedWith400) {
    LiveService live(db.url(), {.ratePerSecond = 0});
    ASSERT_TRUE(live.ok()) << live.error();
    const std::string body = updateBody("dev-b", "Bob", 5);
    const std::string length = std::to_string(body.size());
    const std::string post =
        "POST /api/UpdatePlayer HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";
    const std::string get = "GET /api/GetRankings HTTP/1.1\r\nHost: x\r\n";
    struct Case {
        const char* name;
        std::string request;
    };
    const Case cases[] = {
        {"two different lengths",
         post + "Content-Length: " + length + "\r\nContent-Length: 5\r\n\r\n" + body},
        {"the same length twice",
         post + "Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n\r\n" + body},
        {"a signed length", post + "Content-Length: +" + length + "\r\n\r\n" + body},
        {"a list of lengths", post + "Content-Length: " + length + ", " + length + "\r\n\r\n" + body},
        {"a length and chunks",
         post + "Content-Length: " + length + "\r\nTransfer-Encoding: chunked\r\n\r\n" + body},
        {"an unknown transfer coding", post + "Transfer-Encoding: gzip\r\n\r\n" + body},
        {"a header without a colon", get + "Bogus header\r\n\r\n"},
        {"a NUL in a header", get + "X-Note: a" + std::string(1, '\0') + "b\r\n\r\n"},
        {"a bare CR in a header", get + "X-Note: a\rb\r\n\r\n"},
        {"a JSON body and then a NUL", post + "Content-Length: " + std::to_string(body.size() + 8) +
                                           "\r\n\r\n" + body + std::string(1, '\0') + "garbage"},
        {"a broken escape in the address", "GET /api/GetPlayer?deviceId=%zz HTTP/1.1\r\nHost: x\r\n\r\n"},
    };
    for (const auto& c : cases) {
        RawClient client(live.port());
        ASSERT_TRUE(client.handshake()) << c.name;
        client.send(c.request);
        std::string answer = client.receive();
        EXPECT_EQ(statusLines(answer), std::vector<std::string>{"HTTP/1.1 400 Bad Request"}) << c.name << "\n"
                                                                                             << answer;
        EXPECT_TRUE(client.closed()) << c.name;
    }
    EXPECT_EQ(live.rawClient()->Get("/api/GetRankings")->body,
              R"({"Status":200,"Message":"OK","Players":[]})");
}

// Requests sent together (one TLS record, as a pipelining client does) are all answered, in order.
TEST_F(FrontTest, PipelinedRequestsAreAnsweredInOrder) {
    LiveService live(db.url(), {.ratePerSecond = 0});
    ASSERT_TRUE(live.ok()) << live.error();
    const std::string body = updateBody("dev-p", "Pip", 40);
    RawClient client(live.port());
    ASSERT_TRUE(client.handshake());
    client.send(
        "POST /api/UpdatePlayer HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body +
        "GET /api/GetPlayer?deviceId=dev-p HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET /api/Nothing HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET /api/GetRankings HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    std::string answers = client.receive();
    EXPECT_TRUE(client.closed());
    EXPECT_EQ(statusLines(answers), (std::vector<std::string>{"HTTP/1.1 200 OK", "HTTP/1.1 200 OK",
                                                              "HTTP/1.1 404 Not Found", "HTTP/1.1 200 OK"}))
        << answers;
    size_t player = answers.find(R"("Player":{"DeviceId":"dev-p")"), ranking = answers.find(R"("Players":[)");
    EXPECT_NE(player, std::string::npos);
    EXPECT_LT(player, ranking);
}

// Only forward-secret, authenticated-encryption suites: with an RSA certificate, plain-RSA key
// exchange and the CBC and SHA-1 suites are refused.
TEST_F(FrontTest, TlsAgreesOnlyToForwardSecretAeadSuites) {
    TempFolder dir("ferlow-rsa");
    const std::string cert = (dir.path() / "cert.pem").string(), key = (dir.path() / "key.pem").string();
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
                           key + "' -out '" + cert + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    rankings::ServerSettings front;
    front.certFile = cert;
    front.keyFile = key;
    LiveService live(db.url(), {}, front);
    ASSERT_TRUE(live.ok()) << live.error();
    struct Case {
        const char* ciphers;
        int maxVersion;
        bool agreed;
    };
    const Case cases[] = {
        {"AES128-SHA", TLS1_2_VERSION, false},            // RSA key exchange, CBC, SHA-1
        {"AES256-GCM-SHA384", TLS1_2_VERSION, false},     // RSA key exchange
        {"ECDHE-RSA-AES128-SHA", TLS1_2_VERSION, false},  // CBC with SHA-1
        {"ECDHE-RSA-AES256-SHA384", TLS1_2_VERSION, false},
        {"DES-CBC3-SHA", TLS1_2_VERSION, false},
        {"ECDHE-RSA-AES128-GCM-SHA256", TLS1_2_VERSION, true},
        {"ECDHE-RSA-CHACHA20-POLY1305", TLS1_2_VERSION, true},
        {"", 0, true},  // TLS 1.3
    };
    for (const auto& c : cases) {
        RawClient client(live.port());
        EXPECT_EQ(client.handshake(c.ciphers, c.maxVersion), c.agreed) << c.ciphers;
    }
}

TEST_F(FrontTest, TheRateLimitAnswers429WithRetryAfterAndSparesHealthChecks) {
    LiveService live(db.url(), {.ratePerSecond = 0.01, .burst = 3});
    ASSERT_TRUE(live.ok()) << live.error();
    auto client = live.rawClient();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(client->Get("/api/GetRankings")->status, 200) << i;
    auto limited = client->Get("/api/GetRankings");
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 429);
    EXPECT_EQ(limited->body, R"({"Status":429,"Message":"Too many requests; please slow down"})");
    EXPECT_GE(std::stoi(limited->get_header_value("Retry-After")), 1);
    EXPECT_EQ(client->Get("/healthz")->status, 200);

    // The game's client reports it as a failure, like any HTTP error.
    GameClient game(live.baseAddress());
    EXPECT_EQ(game.getRankings().rfind("failed ", 0), 0u);
}

TEST(RateLimiter, RefillsAtItsRateAndStaysBoundedInClients) {
    using LimiterClock = rankings::RateLimiter::Clock;
    rankings::RateLimiter limiter(2.0, 2.0, 32);
    LimiterClock::time_point t0{};
    EXPECT_EQ(limiter.admit("a", t0), 0);
    EXPECT_EQ(limiter.admit("a", t0), 0);
    EXPECT_EQ(limiter.admit("a", t0), 1);
    EXPECT_EQ(limiter.admit("b", t0), 0);  // addresses are apart
    EXPECT_EQ(limiter.admit("a", t0 + 500ms), 0);
    EXPECT_EQ(limiter.admit("a", t0 + 500ms), 1);
    // Many addresses: the table stays bounded and a new one is still served.
    for (int i = 0; i < 10000; ++i) limiter.admit("c" + std::to_string(i), t0 + 1s);
    EXPECT_EQ(limiter.admit("newcomer", t0 + 1s), 0);
    EXPECT_EQ(rankings::RateLimiter(0, 1).admit("x"), 0);
}

TEST(ProxyProtocol, ReadsOnlyTheProtocolsOwnForm) {
    struct Case {
        const char* line;
        const char* client;  // "" for UNKNOWN, nullptr when refused
    };
    const Case cases[] = {
        {"PROXY TCP4 198.51.100.7 127.0.0.1 51234 443", "198.51.100.7"},
        {"PROXY TCP6 2001:db8::7 ::1 51234 443", "2001:db8::7"},
        {"PROXY TCP6 ::ffff:198.51.100.7 ::1 1 443", "198.51.100.7"},
        {"PROXY UNKNOWN", ""},
        {"PROXY UNKNOWN ::1 ::1 1 2", ""},
        {"proxy TCP4 198.51.100.7 127.0.0.1 51234 443", nullptr},
        {"PROXY TCP4 198.51.100.7  127.0.0.1 51234 443", nullptr},
        {"PROXY TCP4 2001:db8::7 127.0.0.1 51234 443", nullptr},
        {"PROXY TCP4 198.51.100.7 127.0.0.1 65536 443", nullptr},
        {"PROXY TCP4 198.51.100.7 127.0.0.1 0443 443", nullptr},
        {"PROXY TCP4 198.51.100.7 127.0.0.1 51234", nullptr},
        {"PROXY UDP4 198.51.100.7 127.0.0.1 51234 443", nullptr},
        {"GET / HTTP/1.1", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        auto parsed = rankings::parseProxyLine(c.line);
        ASSERT_EQ(parsed.has_value(), c.client != nullptr) << c.line;
        if (parsed) {
            EXPECT_EQ(parsed->client ? parsed->client->to_string() : "", c.client) << c.line;
        }
    }
    auto net = rankings::Network::parse("10.1.0.0/16");
    ASSERT_TRUE(net);
    EXPECT_TRUE(net->contains(boost::asio::ip::make_address("10.1.200.3")));
    EXPECT_TRUE(net->contains(boost::asio::ip::make_address("::ffff:10.1.0.9")));
    EXPECT_FALSE(net->contains(boost::asio::ip::make_address("10.2.0.1")));
    EXPECT_FALSE(rankings::Network::parse("10.1.0.0/33"));
    EXPECT_FALSE(rankings::Network::parse("balancer"));
    EXPECT_TRUE(rankings::Network::parse("::1")->contains(boost::asio::ip::make_address("::1")));
}

// Behind a load balancer every connection comes from the balancer; its PROXY line names the
// player, whom the rate limit and the connection cap then see.
TEST_F(FrontTest, ATrustedBalancerNamesThePlayerForTheRateLimitAndTheCap) {
    rankings::ServerSettings front;
    front.trustedProxies = {"127.0.0.1"};
    front.maxConnectionsPerClient = 2;
    front.headerTimeout = 2s;
    LiveService live(db.url(), {.ratePerSecond = 0.01, .burst = 2}, front);
    ASSERT_TRUE(live.ok()) << live.error();
    auto ask = [&](const char* player, const char* from = "127.0.0.1") {
        RawClient c(live.port(), from);
        if (player) c.sendPlain(std::string("PROXY TCP4 ") + player + " 127.0.0.1 40000 443\r\n");
        if (!c.handshake()) return std::string("no handshake");
        c.send("GET /api/GetRankings HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        auto lines = statusLines(c.receive());
        return lines.empty() ? std::string("no answer") : lines[0];
    };
    EXPECT_EQ(ask("198.51.100.7"), "HTTP/1.1 200 OK");
    EXPECT_EQ(ask("198.51.100.7"), "HTTP/1.1 200 OK");
    EXPECT_EQ(ask("198.51.100.7"), "HTTP/1.1 429 Too Many Requests");
    EXPECT_EQ(ask("198.51.100.8"), "HTTP/1.1 200 OK");            // another player behind the same balancer
    EXPECT_EQ(ask(nullptr), "no handshake");                      // the balancer always says who it carries
    EXPECT_EQ(ask("198.51.100.9", "127.0.0.3"), "no handshake");  // nobody else may say it

    // Two connections per player: the third of one player is closed at once, another's is not.
    auto hold = [&](const char* player) {
        auto c = std::make_unique<RawClient>(live.port());
        c->sendPlain(std::string("PROXY TCP4 ") + player + " 127.0.0.1 40000 443\r\n");
        return c;
    };
    auto a1 = hold("203.0.113.1"), a2 = hold("203.0.113.1");
    std::this_thread::sleep_for(200ms);  // the two are counted before the third arrives
    auto a3 = hold("203.0.113.1"), b1 = hold("203.0.113.2");
    EXPECT_TRUE(a3->closedWithin(1s));
    EXPECT_FALSE(b1->closedWithin(0ms));
    EXPECT_TRUE(b1->handshake());
}

TEST_F(FrontTest, HealthOnTheApiAndMetricsOnlyOnTheirOwnListener) {
    LiveService live(db.url());
    ASSERT_TRUE(live.ok()) << live.error();
    ASSERT_GT(live.metricsPort(), 0);
    auto client = live.rawClient();
    auto health = client->Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok\n");
    EXPECT_EQ(client->Get("/metrics")->status, 404);
    client->Get("/api/GetRankings");
    client->Get("/api/GetRankings");
    client->Post("/api/UpdatePlayer", updateBody("d1", "Ann", 5), "application/json");
    client->Post("/api/UpdatePlayer", updateBody("d2", "ann", 5), "application/json");
    client->Get("/api/GetPlayer");

    httplib::Client operatorClient("127.0.0.1", live.metricsPort());
    auto metrics = operatorClient.Get("/metrics");
    ASSERT_TRUE(metrics);
    const std::string& m = metrics->body;
    for (const char* line :
         {"ferlow_requests_total{operation=\"GetRankings\",status=\"200\"} 2\n",
          "ferlow_requests_total{operation=\"UpdatePlayer\",status=\"200\"} 1\n",
          "ferlow_requests_total{operation=\"UpdatePlayer\",status=\"409\"} 1\n",
          "ferlow_requests_total{operation=\"GetPlayer\",status=\"400\"} 1\n",
          "ferlow_request_duration_seconds_count{operation=\"GetRankings\"} 2\n",
          "ferlow_request_duration_seconds_bucket{operation=\"UpdatePlayer\",le=\"+Inf\"} 2\n",
          "# TYPE ferlow_players_stored gauge\nferlow_players_stored 1\n"})
        EXPECT_NE(m.find(line), std::string::npos) << line << "\n" << m;
    EXPECT_EQ(operatorClient.Get("/api/GetRankings")->status, 404);
}

}  // namespace
}  // namespace ferlow::testing
