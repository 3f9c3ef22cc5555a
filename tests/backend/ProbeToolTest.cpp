// The backend probe as a program: its output line, exit codes and the offline backend.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TempFolder.hpp"
#include "TestTls.hpp"

namespace ferlow {
namespace {

// The -1 stands for a probe that could not be started or was cut off; real exit codes run from 0
// to 255, so it matches none.
struct ProbeRun {
    int exitCode = -1;
    std::string out;
};

// Makes one shell word of the text. A single quote cannot stand inside single quotes, so it closes
// them, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the probe with these arguments; stderr (the log lines) is dropped.
ProbeRun probe(const std::string& args, const std::filesystem::path& dataDir) {
    // args goes in unquoted so that the shell splits it into words; callers quote the parts that
    // must stay whole.
    std::string command =
        quote(FERLOW_BACKEND_PROBE) + " --data-dir " + quote(dataDir.string()) + " " + args + " 2>/dev/null";
    ProbeRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    // Only after reading to the end: closing the pipe earlier could stop the probe in mid-write
    // and change its exit code.
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class ProbeToolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dataDir.empty()); }
    testing::TempFolder folder{"ferlow-probe"};
    const std::filesystem::path dataDir = folder.path();
};

TEST_F(ProbeToolTest, AnswersFromTheServiceAsOneJsonLine) {
    const auto& pki = testing::TestPki::get();
    ASSERT_TRUE(pki.ok) << pki.error;
    testing::TestServer server(pki.trusted.serverCert, pki.trusted.serverKey);
    ASSERT_TRUE(server.running());
    const std::string online =
        "--backend-url " + quote(server.baseAddress()) + " --ca-file " + quote(pki.trusted.caCert.string());

    struct Case {
        const char* args;
        int status;
        const char* body;
        std::string line;
    };
    // The service wraps its answer in Player, IsValid or Players, and the probe prints only what
    // is inside. An HTTP error is still an answer: the line says ok false and the exit code stays
    // 0.
    const Case cases[] = {
        {"get-player dev1", 200, R"({"Player":{"DeviceId":"dev1","Nickname":"Ann","Score":5}})",
         R"({"ok":true,"result":{"DeviceId":"dev1","Nickname":"Ann","Score":5}})"},
        {"get-player dev1", 200, R"({"Player":null})", R"({"ok":true,"result":null})"},
        {"validate-nickname Ann", 200, R"({"IsValid":false})", R"({"ok":true,"result":false})"},
        {"get-rankings", 200, R"({"Players":[{"DeviceId":"a","Nickname":"B","Score":3}]})",
         R"({"ok":true,"result":[{"DeviceId":"a","Nickname":"B","Score":3}]})"},
        {"update-player dev1 Ann 42", 200, R"({"Player":{"DeviceId":"dev1","Nickname":"Ann","Score":42}})",
         R"({"ok":true,"result":{"DeviceId":"dev1","Nickname":"Ann","Score":42}})"},
        {"get-player dev1", 404, "{}", R"({"ok":false,"error":"HTTP/1.1 404 Not Found"})"},
    };
    for (const auto& c : cases) {
        server.reply(c.status, c.body);
        ProbeRun run = probe(online + " " + c.args, dataDir);
        EXPECT_EQ(run.exitCode, 0) << c.args;
        EXPECT_EQ(run.out, c.line + "\n") << c.args;
    }
    EXPECT_EQ(server.seen().back().target, "/api/GetPlayer?deviceId=dev1");
}

TEST_F(ProbeToolTest, OfflineBackendAnswersLocally) {
    ProbeRun rankings = probe("--offline get-rankings", dataDir);
    EXPECT_EQ(rankings.exitCode, 0);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(
        rankings.out.rfind(
            R"({"ok":true,"result":[{"DeviceId":"00000000-0000-0000-0000-000000000000","Nickname":"Player1","Score":12300},)",
            0),
        0u)
        << rankings.out;
    // A score of 0 sorts below Player99's 246, and the closing bracket in the text pins the row to
    // the end of the list.
    EXPECT_NE(rankings.out.find(R"("Nickname":"Player","Score":0}]})"),
              std::string::npos);  // a fresh player, last

    EXPECT_EQ(probe("--offline validate-nickname BRUSK", dataDir).out, "{\"ok\":true,\"result\":false}\n");
    EXPECT_EQ(probe("--offline update-player d Ann 7", dataDir).out,
              "{\"ok\":true,\"result\":{\"DeviceId\":\"d\",\"Nickname\":\"Ann\",\"Score\":7}}\n");
}

TEST_F(ProbeToolTest, BadArgumentsExitWithTwo) {
    // The update scores fail in two ways: lots is no number, and 99999999999 is past the
    // 2147483647 of a 32-bit int. The other entries lack a command or value, have one too many, or
    // use an unknown name.
    for (const char* args : {"", "get-player", "get-player a b", "fly-away", "update-player d n lots",
                             "update-player d n 99999999999", "--backend-url", "--shout get-rankings"}) {
        ProbeRun run = probe(args, dataDir);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_TRUE(run.out.empty()) << args;
    }
}

}  // namespace
}  // namespace ferlow
