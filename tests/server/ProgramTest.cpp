// The service as a program: the development certificate, a clean stop on SIGTERM, a log without
// device identifiers, a bad command line.
#include <gtest/gtest.h>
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
#include "server/ServiceLog.hpp"
#include "wire/BackendRecords.hpp"

namespace ferlow::testing {
namespace {

using namespace std::chrono_literals;

// A file that cannot be opened reads as an empty string, so a missing log shows up in the searches
// below as text that was not found.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the program twice: once through the shell to write the certificates, then as a forked child
// that serves with them. The child's stderr goes to a file, which is read only after the child has
// ended.
TEST(RankingsProgram, ServesWithADevelopmentCertificateAndStopsCleanlyOnSigterm) {
    TempFolder dir("ferlow-program");
    ASSERT_FALSE(dir.path().empty());
    const std::string program = FERLOW_RANKINGS_PROGRAM, certs = (dir.path() / "certs").string();
    ASSERT_EQ(std::system(("'" + program + "' --make-dev-cert '" + certs + "' >/dev/null").c_str()), 0);
    struct stat key {};
    ASSERT_EQ(::stat((certs + "/key.pem").c_str(), &key), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: the private key
    // is for its owner alone.
    EXPECT_EQ(key.st_mode & 0777, 0600u);

    const int port = closedPort();
    const std::string log = (dir.path() / "service.log").string();
    pid_t pid = ::fork();
    if (pid == 0) {
        // Redirected before execl, as the new program inherits the open stderr. If execl fails,
        // _exit leaves without running the test program's own exit handlers.
        std::freopen(log.c_str(), "w", stderr);
        std::string listen = "127.0.0.1:" + std::to_string(port), state = (dir.path() / "state").string();
        ::execl(program.c_str(), program.c_str(), "--listen", listen.c_str(), "--state-dir", state.c_str(),
                "--cert", (certs + "/cert.pem").c_str(), "--key", (certs + "/key.pem").c_str(),
                "--metrics-listen", "127.0.0.1:0", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // A failed fork gives -1, and kill() with -1 further down would signal every process this user
    // may signal.
    ASSERT_GT(pid, 0);
    // The certificate names localhost: the client checks it under that name.
    httplib::SSLClient client("localhost", port);
    client.set_ca_cert_path((certs + "/ca.pem").c_str());
    client.enable_server_certificate_verification(true);
    std::string body;
    // Up to 600 tries with 50 ms between them, about 30 seconds for the start. The first answer
    // with a body ends the loop, whatever its status.
    for (int i = 0; i < 600 && body.empty(); ++i) {
        if (auto r = client.Get("/api/GetRankings")) {
            body = r->body;
        } else {
            std::this_thread::sleep_for(50ms);
        }
    }
    EXPECT_EQ(body, R"({"Status":200,"Message":"OK","Players":[]})");
    const std::string device = "device-7f3a9c";
    auto stored =
        client.Post("/api/UpdatePlayer", BackendRecords::toJson(UpdatePlayerRequest{{device, "Ann", 40}}),
                    "application/json");
    ASSERT_TRUE(stored);
    EXPECT_EQ(client.Get(("/api/GetPlayer?deviceId=" + device).c_str())->status, 200);

    ::kill(pid, SIGTERM);
    int status = 0;
    // Waits for the end of the process, so the log is complete when it is read.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A process ended by the signal itself would not count as exited, so this needs the program to
    // handle SIGTERM and return 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string text = readFile(log);
    EXPECT_NE(text.find("Stopping on SIGTERM"), std::string::npos) << text;
    EXPECT_NE(text.find("Stopped"), std::string::npos) << text;
    // The metrics port was given as 0, which lets the system choose, so the text is compared only
    // up to the port.
    EXPECT_NE(text.find("Metrics on http://127.0.0.1:"), std::string::npos) << text;
    EXPECT_NE(text.find("device=" + rankings::shortHash(device)), std::string::npos) << text;
    // The identifier was sent both in a body and in an address; neither may reach the log in the
    // clear.
    EXPECT_EQ(text.find(device), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "state" / "rankings.sqlite3"));
}

TEST(RankingsProgram, RefusesABadCommandLineWithAMessage) {
    const std::string program = FERLOW_RANKINGS_PROGRAM;
    // The arguments stand outside the quotes, so the shell splits an option from its value.
    for (const char* args : {"--listen nowhere", "--top 0", "--rate fast", "--bogus", "--log-level loud"}) {
        int status = std::system(("'" + program + "' " + args + " 2>/dev/null").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << args;
    }
}

}  // namespace
}  // namespace ferlow::testing
