// The online backend against a real HTTPS server on 127.0.0.1: replies, request shapes, log
// lines and transport failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "TestTls.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "game/backend/AzureService.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "wire/DeviceHash.hpp"

namespace ferlow {
namespace {

using testing::TestPki;
using testing::TestServer;

// What the callbacks of one call saw, rendered as text for the case tables.
struct Outcome {
    // Counts successes and failures together, so a call that answers twice shows as 2. pump()
    // waits for it to leave zero.
    int calls = 0;
    bool ok = false;
    std::string text;

    void success(std::string t) {
        ++calls;
        ok = true;
        text = std::move(t);
    }
    void failure(const std::string& message) {
        ++calls;
        ok = false;
        text = message;
    }
};

// One player as a single string, "d1/Ann/5" for instance, so that a table row can hold the
// expected result as text.
std::string render(const Player& p) {
    return p.DeviceId + "/" + p.Nickname + "/" + std::to_string(p.Score);
}

enum class Op { GetPlayer, ValidateNickname, GetRankings, UpdatePlayer };

// Starts one backend call and returns before the answer is in. The callbacks write to out in a
// later frame, so the caller must keep it alive until then. arg is the device id for GetPlayer and
// the nickname for ValidateNickname; the other two operations ignore it.
void call(BackendService& backend, Op op, Outcome& out, const std::string& arg = "dev1") {
    // Capturing the reference parameter binds to the caller's object, so the lambda stays valid
    // after this function has returned.
    auto failed = [&out](const std::string& m) { out.failure(m); };
    switch (op) {
        case Op::GetPlayer:
            backend.GetPlayer(
                arg, [&out](std::optional<Player> p) { out.success(p ? render(*p) : "none"); }, failed);
            break;
        case Op::ValidateNickname:
            backend.ValidateNickname(
                arg, [&out](bool v) { out.success(v ? "true" : "false"); }, failed);
            break;
        case Op::GetRankings:
            backend.GetRankings(
                [&out](std::vector<Player> players) {
                    // The leading word keeps an empty ranking, "players", apart from an Outcome
                    // that was never filled.
                    std::string t = "players";
                    for (const auto& p : players) t += " " + render(p);
                    out.success(t);
                },
                failed);
            break;
        case Op::UpdatePlayer:
            backend.UpdatePlayer(
                {"dev1", "Ann", 5}, [&out](Player p) { out.success(render(p)); }, failed);
            break;
    }
}

// Each test makes its own server and service; the fixture supplies the frames that drive them and
// the component that their tasks run on.
class AzureServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const TestPki& pki = TestPki::get();
        // Without the test certificates no server can start. A fatal failure in SetUp() makes
        // gtest skip the test body.
        ASSERT_TRUE(pki.ok) << pki.error;
        // A bare component on an object of its own, so that a test can destroy the host without
        // touching anything else.
        host = &engine::SceneObject::create("[HOST]").addComponent<engine::Component>();
    }

    // Options that accept the test servers: their certificates are signed by the test CA, which
    // the system's roots do not know.
    engine::net::HttpOptions trusting() const {
        engine::net::HttpOptions o;
        o.caFile = TestPki::get().trusted.caCert.string();
        return o;
    }
    // The host is set before the service is handed out, so that its first request already has a
    // component to run on.
    std::unique_ptr<AzureService> service(const std::string& base, engine::net::HttpOptions options) {
        auto s = std::make_unique<AzureService>(base, std::move(options));
        s->setTaskHost(host);
        return s;
    }
    // Frames until the call has answered; bounded in frames and in real time.
    bool pump(AzureService& s, const Outcome& out, std::chrono::seconds limit = std::chrono::seconds(20)) {
        auto end = std::chrono::steady_clock::now() + limit;
        // The frame limit ends a loop whose waits return at once; the clock ends one whose waits
        // are long. Either way the caller gets false and not a hang.
        for (int frame = 0; out.calls == 0 && frame < 100000 && std::chrono::steady_clock::now() < end;
             ++frame) {
            app.step();
            s.httpClient().waitForActivity(5);
        }
        return out.calls > 0;
    }

    engine::HeadlessApp app;
    // Not owned: the component belongs to its scene object, and the pointer dangles once a test
    // destroys that object.
    engine::Component* host = nullptr;
};

TEST_F(AzureServiceTest, RepliesAreReadByTheFailureRules) {
    struct Case {
        const char* name;
        Op op;
        // The HTTP status the server sends. It is separate from the "Status" member inside the
        // body, and a reply has to pass both.
        int status;
        std::string body;
        bool ok;
        // The rendered result when ok is true, otherwise the exact failure message.
        std::string expect;
        std::string logLine;  // the "responded with" line, empty when none is written
    };
    // An HTTP status other than 200 fails with its status line, whatever the body says; then a
    // body "Status" other than 200 fails with the "Message". A missing "Status" counts as OK.
    // Member names match in any case and unknown members are ignored. A null "Player" is a valid
    // answer to GetPlayer, while UpdatePlayer and GetRankings fail without their member. The
    // enclosing object is the first nesting level, so 63 brackets inside it make 64 and pass, and
    // 64 make 65 and fail.
    const Case cases[] = {
        {"no Status succeeds", Op::GetPlayer, 200,
         R"({"Player":{"DeviceId":"d1","Nickname":"Ann","Score":5}})", true, "d1/Ann/5",
         "GetPlayer?deviceId=" + shortHash("dev1") + " responded with OK: OK"},
        {"Player null", Op::GetPlayer, 200, R"({"Status":200,"Message":"OK","Player":null})", true, "none",
         "GetPlayer?deviceId=" + shortHash("dev1") + " responded with OK: OK"},
        {"HTTP 404 with a JSON body", Op::GetPlayer, 404, R"({"Status":200,"Message":"OK","Player":null})",
         false, "HTTP/1.1 404 Not Found", ""},
        {"HTTP 500", Op::GetRankings, 500, "", false, "HTTP/1.1 500 Internal Server Error", ""},
        {"Status 409", Op::ValidateNickname, 200,
         R"({"Status":409,"Message":"Nickname already taken","IsValid":true})", false,
         "Nickname already taken",
         "ValidateNickname?nickname=dev1 responded with Conflict: Nickname already taken"},
        {"Status without a standard name", Op::ValidateNickname, 200, R"({"Status":299,"Message":"odd"})",
         false, "odd", "ValidateNickname?nickname=dev1 responded with 299: odd"},
        {"nickname admitted", Op::ValidateNickname, 200, R"({"IsValid":true})", true, "true", ""},
        {"empty Players", Op::GetRankings, 200, R"({"Status":200,"Players":[]})", true, "players",
         "GetRankings responded with OK: OK"},
        {"camel case", Op::GetRankings, 200,
         R"({"status":200,"message":"fine","players":[{"deviceId":"a","nickname":"B","score":3},{"DEVICEID":"c","NickName":"D","SCORE":2}],"extra":1})",
         true, "players a/B/3 c/D/2", "GetRankings responded with OK: fine"},
        {"camel case player", Op::GetPlayer, 200,
         R"({"status":200,"player":{"deviceid":"x","nickname":"Y","score":1}})", true, "x/Y/1", ""},
        {"update stored", Op::UpdatePlayer, 200,
         R"({"Status":200,"Message":"OK","Player":{"DeviceId":"dev1","Nickname":"Ann","Score":7}})", true,
         "dev1/Ann/7", ""},
        {"update without Player", Op::UpdatePlayer, 200, R"({"Status":200,"Message":"OK"})", false,
         "The UpdatePlayer reply has no \"Player\"", ""},
        {"rankings without Players", Op::GetRankings, 200, R"({"Status":200})", false,
         "The GetRankings reply has no \"Players\"", ""},
        {"redirect, not followed and not read", Op::GetRankings, 302, R"({"Players":[]})", false,
         "HTTP/1.1 302 Found", ""},
        {"redirect without a body", Op::GetPlayer, 301, "", false, "HTTP/1.1 301 Moved Permanently", ""},
        {"nested deeper than 64", Op::GetRankings, 200,
         R"({"Players":[],"x":)" + std::string(64, '[') + std::string(64, ']') + "}", false,
         "The reply is nested too deeply", ""},
        {"nested 64 deep", Op::GetRankings, 200,
         R"({"Players":[],"x":)" + std::string(63, '[') + std::string(63, ']') + "}", true, "players", ""},
        {"not JSON", Op::GetRankings, 200, "<html>maintenance</html>", false, "The reply is not valid JSON",
         ""},
        {"not an object", Op::GetPlayer, 200, "[1,2]", false, "The reply is not a JSON object", ""},
        {"wrong member type", Op::GetPlayer, 200, R"({"Player":{"Score":"many"}})", false,
         "The reply's \"Score\" is not a 32-bit integer", ""},
    };
    TestServer server(TestPki::get().trusted.serverCert, TestPki::get().trusted.serverKey);
    ASSERT_TRUE(server.running());
    auto s = service(server.baseAddress(), trusting());
    for (const auto& c : cases) {
        // The reply is set before the call, since the one server and service are shared by all the
        // rows.
        server.reply(c.status, c.body);
        // A new capture for each row, so a line logged for an earlier row cannot satisfy this one.
        engine::LogCapture log;
        Outcome out;
        call(*s, c.op, out);
        // Fatal, because the checks below would otherwise read an Outcome that has no answer yet.
        ASSERT_TRUE(pump(*s, out)) << c.name;
        app.step(3);  // a second callback would show here
        EXPECT_EQ(out.calls, 1) << c.name;
        EXPECT_EQ(out.ok, c.ok) << c.name;
        EXPECT_EQ(out.text, c.expect) << c.name;
        // An empty logLine merely skips this check. That no line was written is asserted further
        // down, for statuses from 300 up.
        if (!c.logLine.empty()) {
            EXPECT_TRUE(log.contains(c.logLine)) << c.name;
        }
        if (c.status >= 300) {
            EXPECT_FALSE(log.containsSubstring("responded with")) << c.name;
        }
    }
}

TEST_F(AzureServiceTest, RequestsHaveTheExpectedShape) {
    TestServer server(TestPki::get().trusted.serverCert, TestPki::get().trusted.serverKey);
    ASSERT_TRUE(server.running());
    auto s = service(server.baseAddress(), trusting());
    engine::LogCapture log;

    server.reply(200, R"({"Status":200,"Player":{"DeviceId":"dev1","Nickname":"Ann","Score":5}})");
    Outcome update;
    // Answered in full before the GETs are sent, which makes the POST the first request the server
    // has seen.
    call(*s, Op::UpdatePlayer, update);
    ASSERT_TRUE(pump(*s, update));
    server.reply(200, R"({"Player":null})");
    Outcome lookUp, check;
    // Both GETs are under way together and share one reply body. Their results do not matter here,
    // so pump() is asked just whether each has answered.
    call(*s, Op::GetPlayer, lookUp, "dev 1&x=y/ü");
    call(*s, Op::ValidateNickname, check, "Ann42");
    ASSERT_TRUE(pump(*s, lookUp));
    ASSERT_TRUE(pump(*s, check));

    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 3u);
    const auto& post = seen[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/api/UpdatePlayer");
    // Compared as text, so the order of the members and the absence of spaces are part of the
    // check.
    EXPECT_EQ(post.body, R"({"Player":{"DeviceId":"dev1","Nickname":"Ann","Score":5}})");
    EXPECT_EQ(httplib::detail::get_header_value(post.headers, "Content-Type", 0, ""),
              std::string("application/json"));
    // The body goes out in one piece with its length: no wait for a 100-continue and no chunks.
    EXPECT_EQ(post.headers.count("Expect"), 0u);
    EXPECT_EQ(post.headers.count("Transfer-Encoding"), 0u);
    EXPECT_EQ(httplib::detail::get_header_value(post.headers, "Content-Length", 0, ""),
              std::to_string(post.body.size()));
    EXPECT_TRUE(log.contains("POST request: UpdatePlayer"));
    // The POST's line carries the full address, the GETs' lines start at the operation name. The
    // reply had no "Message", and "OK" stands in for it.
    EXPECT_TRUE(log.contains(server.baseAddress() + "/api/UpdatePlayer responded with OK: OK"));

    // GET: the query value is percent-encoded, so it cannot add parameters or change the path.
    std::vector<testing::SeenRequest> gets(seen.begin() + 1, seen.end());
    // The two GETs may arrive in either order. Sorting by path puts GetPlayer ahead of
    // ValidateNickname.
    std::sort(gets.begin(), gets.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    // Space, &, = and / become %20, %26, %3D and %2F, and ü becomes its two UTF-8 bytes, %C3%BC.
    // Left as it was, the & would have started a second parameter, which the count of one below
    // rules out.
    EXPECT_EQ(gets[0].target, "/api/GetPlayer?deviceId=dev%201%26x%3Dy%2F%C3%BC");
    EXPECT_EQ(gets[0].params.size(), 1u);
    EXPECT_EQ(gets[0].params.find("deviceId")->second, "dev 1&x=y/ü");
    EXPECT_EQ(gets[1].target, "/api/ValidateNickname?nickname=Ann42");  // letters and digits as they are
    for (const auto& get : gets) {
        EXPECT_EQ(get.method, "GET");
        EXPECT_TRUE(get.body.empty());
        EXPECT_EQ(get.headers.count("Content-Type"), 0u);
    }
    EXPECT_TRUE(log.contains("GET request: ValidateNickname?nickname=Ann42"));
    EXPECT_TRUE(log.contains("ValidateNickname?nickname=Ann42 responded with OK: OK"));
    // The device is named by its short hash, as the service's log names it, never as it is.
    EXPECT_TRUE(log.contains("GET request: GetPlayer?deviceId=" + shortHash("dev 1&x=y/ü")));
    EXPECT_TRUE(log.contains("GetPlayer?deviceId=" + shortHash("dev 1&x=y/ü") + " responded with OK: OK"));
    // "dev%201" is how the encoded id begins, so this catches a log line built from the request's
    // address.
    EXPECT_FALSE(log.containsSubstring("dev%201")) << "the device id is in the log";

    // The ranking asked for with the device names it by its hash too.
    server.reply(200, R"({"Players":[]})");
    Outcome ranked;
    // GetRankingsFor() is not among the Op values, so it is called directly. What it returns is of
    // no interest here, just that it answers and what it logs.
    s->GetRankingsFor(
        {"dev 2", "Ann", 5}, [&ranked](std::vector<Player>, OwnRank) { ranked.success("ranked"); },
        [&ranked](const auto&) { ranked.failure("failed"); });
    ASSERT_TRUE(pump(*s, ranked));
    EXPECT_TRUE(log.contains("GET request: GetRankings?deviceId=" + shortHash("dev 2")));
    EXPECT_FALSE(log.containsSubstring("dev%202")) << "the device id is in the log";
}

TEST_F(AzureServiceTest, TransportFailuresEndInTheFailureCallback) {
    const TestPki& pki = TestPki::get();
    TestServer foreign(pki.other.serverCert, pki.other.serverKey);  // signed by a CA we do not trust
    TestServer ours(pki.trusted.serverCert, pki.trusted.serverKey);
    testing::SilentServer silent;
    ASSERT_TRUE(foreign.running() && ours.running() && silent.port() > 0);
    // A reply that would succeed, so the rows that use this server can fail through their options
    // alone.
    ours.reply(200, R"({"Players":[]})");

    engine::net::HttpOptions quick = trusting();
    // Keeps the row with the silent server short, and well inside the 20 s that pump() allows.
    quick.timeoutMs = 400;
    struct Case {
        const char* name;
        std::string base;
        engine::net::HttpOptions options;
        std::string expectInMessage;
    };
    // The rows look for a part of the message, as the rest can vary with the library. The last two
    // belong together: plain HTTP to another host is refused by rule, while on the loopback it
    // gets as far as a connection, which fails because the port is closed.
    const Case cases[] = {
        {"certificate from another CA", foreign.baseAddress(), trusting(), "certificate"},
        {"system roots only", ours.baseAddress(), engine::net::HttpOptions{}, "certificate"},
        {"closed port", "https://127.0.0.1:" + std::to_string(testing::closedPort()), trusting(), "connect"},
        {"server that never answers", "https://127.0.0.1:" + std::to_string(silent.port()), quick, "Timeout"},
        {"CA file that cannot be read", ours.baseAddress(), engine::net::HttpOptions{"/nonexistent/ca.pem"},
         "CA file"},
        {"CA file that is a folder", ours.baseAddress(), engine::net::HttpOptions{pki.folder.path().string()},
         "it is a folder"},
        {"plain HTTP to another host", "http://ferlow.invalid", trusting(),
         "only HTTPS is used, except on the loopback"},
        {"plain HTTP on the loopback is tried", "http://127.0.0.1:" + std::to_string(testing::closedPort()),
         trusting(), "connect"},
    };
    for (const auto& c : cases) {
        // The address and the options are given at construction, so each row needs a service of
        // its own.
        auto s = service(c.base, c.options);
        Outcome out;
        call(*s, Op::GetRankings, out);
        ASSERT_TRUE(pump(*s, out)) << c.name;
        EXPECT_EQ(out.calls, 1) << c.name;
        EXPECT_FALSE(out.ok) << c.name;
        EXPECT_NE(out.text.find(c.expectInMessage), std::string::npos) << c.name << ": " << out.text;
    }
}

TEST_F(AzureServiceTest, ReplyBodiesAreLimited) {
    TestServer server(TestPki::get().trusted.serverCert, TestPki::get().trusted.serverKey);
    ASSERT_TRUE(server.running());
    const std::string head = R"({"Players":[],"pad":")", tail = "\"}";
    // Builds a valid reply of exactly size bytes by filling the "pad" string. The head has 21
    // bytes and the tail 2, so 4096 takes 4073 fillers. A size below 23 would wrap around in the
    // unsigned subtraction.
    auto reply = [&](size_t size) {
        server.reply(200, head + std::string(size - head.size() - tail.size(), 'x') + tail);
    };

    // The default limit is 8 MiB: one byte more is a failure.
    auto standard = service(server.baseAddress(), trusting());
    reply(8u * 1024u * 1024u + 1u);
    Outcome over;
    call(*standard, Op::GetRankings, over);
    ASSERT_TRUE(pump(*standard, over));
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.text, "The reply body is larger than 8 MiB");

    // At the limit exactly the reply is read (a small limit keeps the test quick).
    engine::net::HttpOptions small = trusting();
    // The limit itself is still allowed: 4096 bytes succeed and 4097 fail, through the same
    // service.
    small.maxBodyBytes = 4096;
    auto limited = service(server.baseAddress(), small);
    for (size_t size : {size_t{4096}, size_t{4097}}) {
        reply(size);
        Outcome out;
        call(*limited, Op::GetRankings, out);
        ASSERT_TRUE(pump(*limited, out)) << size;
        EXPECT_EQ(out.ok, size == 4096) << size << ": " << out.text;
    }
}

TEST_F(AzureServiceTest, ReplyArrivesAfterASceneChangeOnThePersistenceManager) {
    auto& scenes = engine::SceneManager::instance();
    scenes.clearBuildList();
    scenes.addToBuildList("1_MainMenu", []() { engine::SceneObject::create("Menu"); });
    scenes.addToBuildList("4_Rankings", []() { engine::SceneObject::create("Rankings"); });
    ASSERT_TRUE(app.start());
    TestServer server(TestPki::get().trusted.serverCert, TestPki::get().trusted.serverKey);
    ASSERT_TRUE(server.running());
    server.reply(200, R"({"Players":[{"DeviceId":"a","Nickname":"B","Score":3}]})");

    PersistenceManager& pm = PersistenceManager::instance();
    // Made directly and not through service(), so the fixture's host is not set on it. The pointer
    // is shared because pump() still needs the service after the manager has been given it.
    auto azure = std::make_shared<AzureService>(server.baseAddress(), trusting());
    pm.setBackendService(azure);
    Outcome out;
    call(pm.BackendService(), Op::GetRankings, out);
    // Asked for after the request has been made, so the answer has to outlive the scene in which
    // the call was started.
    scenes.loadScene("4_Rankings");
    ASSERT_TRUE(pump(*azure, out));
    EXPECT_NE(engine::SceneObject::find("Rankings"), nullptr);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.text, "players a/B/3");
    scenes.clearBuildList();
}

TEST_F(AzureServiceTest, DestroyedHostStopsTheRequestWithoutCallbacks) {
    // With no answer coming, the request is still pending when the host is destroyed.
    testing::SilentServer silent;
    auto s = service("https://127.0.0.1:" + std::to_string(silent.port()), trusting());
    Outcome out;
    call(*s, Op::GetRankings, out);
    app.step();
    EXPECT_EQ(s->httpClient().pending(), 1u);
    // Ends the service's task along with its host. The request must then leave the client's
    // pending list, and neither callback may run, not even the one for failure.
    engine::SceneObject::destroy(host->object());
    app.step(2);
    EXPECT_EQ(s->httpClient().pending(), 0u);
    EXPECT_EQ(out.calls, 0);
}

}  // namespace
}  // namespace ferlow
