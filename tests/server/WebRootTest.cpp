// The browser build served by the service itself (--web-root): isolation headers on every file,
// the right types, precompressed siblings, validators that never let a stale build through, and
// nothing from outside the folder.
#include <gtest/gtest.h>

#include <fstream>

#include "LiveService.hpp"
#include "RawClient.hpp"
#include "TempFolder.hpp"
#include "server/RankingsServer.hpp"

namespace ferlow::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Creates the parent folders first, so nested names like Sounds/tap.ogg need no setup of their
// own. An existing file is truncated, which is how a test stands in for a rebuild. The stream is a
// temporary that closes at the end of the statement, so the bytes are on disk before the next line
// reads the file's time or requests it.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Each test gets its own database, folder and running service, so one that rewrites a file can't
// disturb another.
class WebRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.error().empty()) << db.error();
        ASSERT_FALSE(dir.path().empty());
        write(root / "index.html", "<!doctype html><title>Ferlow</title>");
        write(root / "sw.js", "self.addEventListener('fetch', () => {});");
        // The explicit length of 8 is needed because the bytes begin with a NUL: built from the
        // bare literal, the string would be empty.
        write(root / "game.wasm", std::string("\0asm\1\0\0\0", 8));
        // The siblings hold plain words instead of compressed data, so the body of an answer tells
        // which file was sent.
        write(root / "game.wasm.br", "brotli bytes");
        write(root / "game.wasm.gz", "gzip bytes");
        write(root / "app.0123abcd.js", "hashed");
        write(root / "old.js", "new build");
        write(root / "old.js.gz", "left over from the last build");
        // Set an hour behind old.js, since two files written back to back could carry nearly equal
        // times. The age is what marks this sibling as stale.
        fs::last_write_time(root / "old.js.gz", fs::last_write_time(root / "old.js") - 1h);
        write(root / "site.webmanifest", "{}");
        write(root / "Sounds/tap.ogg", "OggS");
        write(root / "icon.png", "\x89PNG");
        write(root / "levels/index.html", "levels page");
        // Beside the web root, one level above it, so a single ".." from the root reaches it.
        write(dir.path() / "secret.txt", "not for the world");
        fs::create_symlink(dir.path() / "secret.txt", root / "escape");
        fs::create_symlink(root / "sw.js", root / "alias.js");  // a link that stays inside is fine
        rankings::ServerSettings front;
        front.webRoot = root;
        live = std::make_unique<LiveService>(db.url(), rankings::ServiceSettings{.ratePerSecond = 0}, front);
        ASSERT_TRUE(live->ok()) << live->error();
    }

    // The path goes into the request line exactly as given, with no normalising here, so dot
    // segments and percent escapes are left for the server to deal with. Each extra header must
    // end in its own CRLF, because the Connection line follows directly.
    RawAnswer get(const std::string& path, const std::string& extraHeaders = "") {
        RawClient c(live->port());
        if (!c.handshake()) return {};
        c.send("GET " + path + " HTTP/1.1\r\nHost: x\r\n" + extraHeaders + "Connection: close\r\n\r\n");
        return parseAnswer(c.receive());
    }

    TestDatabase db{Database::Sqlite};
    TempFolder dir{"ferlow-web"};
    // Initialised from dir, so it has to be declared after it.
    fs::path root = dir.path() / "web";
    // Declared last and so destroyed first: the service is gone before its folder and database
    // are.
    std::unique_ptr<LiveService> live;
};

TEST_F(WebRootTest, ServesTheBuildWithIsolationTypesEncodingsAndCaching) {
    struct Case {
        const char* path;
        const char* acceptEncoding;
        const char* type;
        const char* encoding;  // "" for none
        std::string body;
        bool immutable;
    };
    // Where the encoding is chosen: "gzip;q=1.0, br;q=0" rules brotli out and gets gzip, while "*"
    // accepts anything and gets brotli. index.html has no siblings, so it goes out plain even to a
    // client that takes both. old.js has a gzip sibling, but an outdated one, so the plain file is
    // expected.
    const Case cases[] = {
        {"/", "", "text/html; charset=utf-8", "", "<!doctype html><title>Ferlow</title>", false},
        {"/index.html", "gzip, br", "text/html; charset=utf-8", "", "<!doctype html><title>Ferlow</title>",
         false},
        {"/sw.js", "", "text/javascript; charset=utf-8", "", "self.addEventListener('fetch', () => {});",
         false},
        {"/alias.js", "", "text/javascript; charset=utf-8", "", "self.addEventListener('fetch', () => {});",
         false},
        {"/game.wasm", "gzip, deflate, br", "application/wasm", "br", "brotli bytes", false},
        {"/game.wasm", "gzip;q=1.0, br;q=0", "application/wasm", "gzip", "gzip bytes", false},
        {"/game.wasm", "*", "application/wasm", "br", "brotli bytes", false},
        {"/game.wasm", "identity", "application/wasm", "", std::string("\0asm\1\0\0\0", 8), false},
        {"/old.js", "gzip", "text/javascript; charset=utf-8", "", "new build", false},
        {"/app.0123abcd.js", "", "text/javascript; charset=utf-8", "", "hashed", true},
        {"/site.webmanifest", "", "application/manifest+json", "", "{}", false},
        {"/Sounds/tap.ogg", "", "audio/ogg", "", "OggS", false},
        {"/icon.png", "", "image/png", "", "\x89PNG", false},
        {"/levels/", "", "text/html; charset=utf-8", "", "levels page", false},
    };
    for (const auto& c : cases) {
        // An empty entry sends no Accept-Encoding header at all, which is a different request from
        // one with an empty value.
        std::string extra =
            *c.acceptEncoding ? std::string("Accept-Encoding: ") + c.acceptEncoding + "\r\n" : "";
        RawAnswer a = get(c.path, extra);
        EXPECT_EQ(a.status, 200) << c.path << " " << c.acceptEncoding;
        EXPECT_EQ(a.body, c.body) << c.path << " " << c.acceptEncoding;
        EXPECT_EQ(a.headers["content-type"], c.type) << c.path;
        EXPECT_EQ(a.headers["content-encoding"], c.encoding) << c.path << " " << c.acceptEncoding;
        EXPECT_EQ(a.headers["cross-origin-opener-policy"], "same-origin") << c.path;
        EXPECT_EQ(a.headers["cross-origin-embedder-policy"], "require-corp") << c.path;
        // Expected even on files without siblings, so a shared cache keeps answers to different
        // Accept-Encoding values apart.
        EXPECT_EQ(a.headers["vary"], "Accept-Encoding") << c.path;
        // 31536000 seconds is 365 days. "no-cache" still lets a browser store the file, but it
        // must revalidate before each use.
        EXPECT_EQ(a.headers["cache-control"],
                  c.immutable ? "public, max-age=31536000, immutable" : "no-cache")
            << c.path;
        EXPECT_FALSE(a.headers["etag"].empty()) << c.path;
    }
    // The API shares the origin.
    RawAnswer api = get("/api/GetRankings");
    EXPECT_EQ(api.status, 200);
    EXPECT_EQ(api.body, R"({"Status":200,"Message":"OK","Players":[]})");
    EXPECT_EQ(get("/healthz").body, "ok\n");
}

TEST_F(WebRootTest, NothingOutsideTheFolderIsServed) {
    // %2e is a dot, %2f a slash, %5c a backslash and %00 a NUL. "/levels/..%2f..%2fsecret.txt"
    // decodes to two steps up from web/levels, right where secret.txt lies. "/escape" has no dots
    // at all: only following the link shows that it leads out.
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/levels/..%2f..%2fsecret.txt",
                             "/levels/%2E%2E/%2E%2E/secret.txt", "/escape", "/levels/../../secret.txt",
                             "/%00index.html", "/..%5csecret.txt", "/missing.js"}) {
        RawAnswer a = get(path);
        EXPECT_TRUE(a.status == 400 || a.status == 404) << path << " " << a.status;
        EXPECT_EQ(a.body.find("not for the world"), std::string::npos) << path;
    }
}

// The page and the service worker are revalidated on every load: unchanged, a 304; rebuilt, the
// new file at once, even within the same second.
TEST_F(WebRootTest, ValidatorsNeverLetAStaleBuildThrough) {
    RawAnswer first = get("/sw.js");
    ASSERT_EQ(first.status, 200);
    const std::string etag = first.headers["etag"];
    RawAnswer again = get("/sw.js", "If-None-Match: " + etag + "\r\n");
    EXPECT_EQ(again.status, 304);
    EXPECT_EQ(again.body, "");
    EXPECT_EQ(again.headers["etag"], etag);
    // If-None-Match compares weakly, so a tag that comes back with a W/ prefix still matches.
    EXPECT_EQ(get("/sw.js", "If-None-Match: W/" + etag + "\r\n").status, 304);

    // Replaced under the running service, with no restart. The content shrinks from 41 bytes to
    // 14, so the size differs even if the file's time does not.
    write(root / "sw.js", "the next build");
    RawAnswer rebuilt = get("/sw.js", "If-None-Match: " + etag + "\r\n");
    EXPECT_EQ(rebuilt.status, 200);
    EXPECT_EQ(rebuilt.body, "the next build");
    EXPECT_NE(rebuilt.headers["etag"], etag);
    // Each encoding is its own representation with its own tag.
    EXPECT_NE(get("/game.wasm", "Accept-Encoding: br\r\n").headers["etag"],
              get("/game.wasm", "Accept-Encoding: gzip\r\n").headers["etag"]);
}

// Plain HTTP, for `make run-web` on this machine, only on a loopback address.
TEST_F(WebRootTest, PlainHttpOnlyOnLoopback) {
    std::string error;
    auto store = rankings::Store::open(db.url(), error);
    ASSERT_TRUE(store) << error;
    // The service takes over the store and must outlive both servers built on it below.
    rankings::RankingsService service(std::move(store), {});
    rankings::ServerSettings plain;
    plain.plainHttp = true;
    // Port 0 lets the system pick a free port, which server.port() reports after the start.
    plain.port = 0;
    plain.metricsHost.clear();
    plain.webRoot = root;
    plain.host = "0.0.0.0";
    EXPECT_FALSE(rankings::RankingsServer(service, plain).start(error));
    EXPECT_NE(error.find("loopback"), std::string::npos) << error;

    plain.host = "127.0.0.1";
    rankings::RankingsServer server(service, plain);
    ASSERT_TRUE(server.start(error)) << error;
    // No handshake here, unlike in get(): the request goes out as plain text.
    RawClient c(server.port());
    c.send("GET / HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    RawAnswer a = parseAnswer(c.receive());
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "<!doctype html><title>Ferlow</title>");
    EXPECT_EQ(a.headers["cross-origin-embedder-policy"], "require-corp");
}

// Stands outside the fixture, whose SetUp insists on a service that starts. The refusal has to
// name the folder, so a mistyped path shows in the message.
TEST(WebRoot, AMissingFolderIsRefusedAtStart) {
    TestDatabase db(Database::Sqlite);
    rankings::ServerSettings front;
    front.webRoot = "/nonexistent/ferlow-web";
    LiveService live(db.url(), {}, front);
    EXPECT_FALSE(live.ok());
    EXPECT_NE(live.error().find("/nonexistent/ferlow-web"), std::string::npos) << live.error();
}

}  // namespace
}  // namespace ferlow::testing
