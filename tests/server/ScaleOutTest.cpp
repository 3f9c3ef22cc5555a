// The load-balanced deployment, proven: two service processes on one PostgreSQL database behind
// HAProxy with the packaged configuration (packaging/haproxy/), under a steady load of updates
// and ranking reads from many players. One process is killed and started again, then PostgreSQL
// is restarted. Every acknowledged update must be stored, and all that a client may see besides
// a success is a prompt 503 with Retry-After. The balancer passes each player's address, so the
// rate limit catches one greedy player and no one else.
//
// It takes about half a minute, so the default suite skips it; CI runs it on its own:
//   FERLOW_SCALE_OUT=1 build/default/tests/server/test_server --gtest_filter='ScaleOut.*'
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "LiveService.hpp"
#include "PgCluster.hpp"
#include "RawClient.hpp"
#include "TempFolder.hpp"
#include "TestTls.hpp"
#include "wire/BackendRecords.hpp"

namespace ferlow::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A program of ours or of Debian's as a child that dies with the test.
class Child {
public:
    Child() = default;
    // Starts args[0], which must be a path since execv does not search PATH, with `env` added to
    // the inherited environment. It returns without knowing whether the program started: a failure
    // is seen only as a child that soon exits, with 126 when the log cannot be opened and 127 when
    // execv fails.
    Child(std::vector<std::string> args, const std::filesystem::path& log,
          std::map<std::string, std::string> env = {}) {
        pid_ = ::fork();
        // The death signal is set in the child and survives execv, so the program is killed even
        // when the test ends without running destructors.
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
            // Opened for appending, so a service started a second time keeps the log of its first
            // run.
            if (!std::freopen(log.c_str(), "a", stderr)) ::_exit(126);
            std::vector<char*> argv;
            // execv wants writable, null-terminated strings and a null pointer at the end. The
            // pointers lead into `args`, which must not change from here on.
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Child() { kill(SIGKILL); }
    // The source is left with -1, so its destructor does not kill the process that has moved.
    Child(Child&& o) noexcept : pid_(std::exchange(o.pid_, -1)) {}
    // Ends the process held so far before taking over the other. In `services[0] =
    // startService(0)` the new process is started before this runs, so a restart on the same port
    // needs a kill() of its own first, as the test does.
    Child& operator=(Child&& o) noexcept {
        kill(SIGKILL);
        pid_ = std::exchange(o.pid_, -1);
        return *this;
    }
    // Returns only once the process is gone and reaped, so its port can be taken again. The signal
    // must be one that ends the process, or this waits without limit. The guard matters because
    // kill() gives 0 and negative numbers a wider meaning than one process.
    void kill(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // With WNOHANG, waitpid gives 0 only for a child that still runs. One that has ended gives its
    // process number, and -1 once it is reaped.
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

// Tells only that a TCP connection is accepted, nothing about TLS or the database. The connection
// is closed again on return.
bool listening(int port) {
    RawClient probe(port, "127.0.0.2");
    return probe.connected();
}

std::string haproxyProgram() {
    for (const char* p : {"/usr/sbin/haproxy", "/usr/bin/haproxy"})
        if (::access(p, X_OK) == 0) return p;
    return {};
}

// Shared by all player threads. The mutex guards every field while they run; after they are joined
// the test reads the fields without it.
struct Tally {
    std::mutex mutex;
    std::map<std::string, int> acknowledged;  // device -> the score the service confirmed
    int ok = 0, unavailable = 0, limited = 0;
    double slowestUnavailable = 0;  // seconds
    std::vector<std::string> faults;

    // Sorts one answer; false when the connection is to be made anew.
    bool count(const RawAnswer& a, double seconds, const std::string& what) {
        std::lock_guard lock(mutex);
        // Both the HTTP status and the status in the body must be 200. An answer with only the
        // first falls through to the faults, as does a 503 without Retry-After.
        if (a.status == 200 && a.body.find("\"Status\":200") != std::string::npos) {
            ++ok;
        } else if (a.status == 503 && !a.header("retry-after").empty()) {
            ++unavailable;
            slowestUnavailable = std::max(slowestUnavailable, seconds);
        } else if (a.status == 429) {
            ++limited;
        } else if (faults.size() < 20) {
            // At most 20 faults are kept from here, so a long outage does not flood the report;
            // the size printed at the end is then a lower bound.
            faults.push_back(what + ": " +
                             (a.status ? std::to_string(a.status) + " " + a.body : "no answer"));
        }
        // After a missing answer the connection cannot be reused: a late reply would be taken for
        // the answer to the next request.
        return a.status != 0 && a.header("connection") != "close";
    }
};

// The load runs in threads while this thread works through the disturbances: a greedy client, a
// killed process, its restart, a database restart. Only after the players have stopped are the
// answers judged and the acknowledged updates read back.
TEST(ScaleOut, TwoProcessesBehindHaproxyLoseNoAcknowledgedUpdateThroughAKillAndADatabaseRestart) {
    if (!std::getenv("FERLOW_SCALE_OUT")) GTEST_SKIP() << "set FERLOW_SCALE_OUT=1 (CI does)";
    const std::string haproxy = haproxyProgram();
    ASSERT_FALSE(haproxy.empty()) << "haproxy is missing: bash scripts/install-deps run test";
    ::signal(SIGPIPE, SIG_IGN);
    TestDatabase db(Database::Postgres);
    ASSERT_TRUE(db.error().empty()) << db.error();
    TempFolder dir("ferlow-scale");
    const auto work = dir.path();
    const std::string program = FERLOW_RANKINGS_PROGRAM, certs = (work / "certs").string();
    ASSERT_EQ(std::system(("'" + program + "' --make-dev-cert '" + certs + "' >/dev/null").c_str()), 0);
    {
        // The certificate and its key go into one PEM file for HAProxy. The block closes the
        // stream, so the file is fully written before HAProxy starts.
        std::ofstream combined(work / "public.pem");
        combined << std::ifstream(certs + "/cert.pem").rdbuf() << std::ifstream(certs + "/key.pem").rdbuf();
    }

    const int front = closedPort(), ports[2] = {closedPort(), closedPort()};
    auto startService = [&](int i) {
        return Child({program,
                      "--listen",
                      "127.0.0.1:" + std::to_string(ports[i]),
                      "--db",
                      db.url(),
                      "--state-dir",
                      (work / ("state" + std::to_string(i))).string(),
                      "--cert",
                      certs + "/cert.pem",
                      "--key",
                      certs + "/key.pem",
                      "--trusted-proxy",
                      "127.0.0.1",
                      "--metrics-listen",
                      "off",
                      "--rate",
                      "50",
                      "--burst",
                      "50",
                      "--log-level",
                      "warning"},
                     work / ("service" + std::to_string(i) + ".log"));
    };
    Child services[2] = {startService(0), startService(1)};
    // Up to 300 tries at 50 ms, about 15 seconds for each port.
    for (int port : ports)
        for (int i = 0; i < 300 && !listening(port); ++i) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(listening(ports[0]) && listening(ports[1])) << "the services did not start: see " << work;
    const std::string packaging = std::string(FERLOW_TEST_SOURCE_DIR) + "/packaging/haproxy";
    // -db keeps HAProxy in the foreground, so the process held here is HAProxy itself and not a
    // parent that has already left. The configuration takes its addresses and files from these
    // variables.
    Child balancer({haproxy, "-db", "-f", packaging + "/haproxy.cfg"}, work / "haproxy.log",
                   {{"FERLOW_LISTEN", "127.0.0.1:" + std::to_string(front)},
                    {"FERLOW_CERT", (work / "public.pem").string()},
                    {"FERLOW_CA", certs + "/ca.pem"},
                    {"FERLOW_SERVER_NAME", "localhost"},
                    {"FERLOW_SERVER1", "127.0.0.1:" + std::to_string(ports[0])},
                    {"FERLOW_SERVER2", "127.0.0.1:" + std::to_string(ports[1])},
                    {"FERLOW_ERRORS", packaging}});
    // Goes the whole way through the balancer over a new connection. One success does not tell
    // which of the two processes is well.
    auto healthy = [&] {
        RawClient c(front, "127.0.0.2");
        return c.handshake() && c.exchange("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n", 2s).status == 200;
    };
    bool up = false;
    for (int i = 0; i < 300 && !(up = healthy()); ++i) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(up) << "HAProxy did not answer: see " << work;

    // Players: each from an address of its own, each well under the rate limit.
    Tally tally;
    std::atomic<bool> stop{false};
    auto player = [&](int id, bool writer) {
        std::string from = "127.0.1." + std::to_string(id + 1);
        std::unique_ptr<RawClient> c;
        for (int n = 0; !stop; ++n) {
            if (!c) {
                c = std::make_unique<RawClient>(front, from.c_str());
                if (!c->handshake()) {
                    std::lock_guard lock(tally.mutex);
                    // Counted as a fault at any time, since HAProxy itself is not restarted during
                    // the test.
                    tally.faults.push_back("no TLS connection to HAProxy");
                    c.reset();
                    std::this_thread::sleep_for(100ms);
                    continue;
                }
            }
            // Every update is a new device's first, so each is a real write and needs no secret.
            std::string device = "p" + std::to_string(id) + "-" + std::to_string(n);
            // Stays within 0 to 86799, inside the admitted range. Player 2 at n = 3 sends 3 * 37 +
            // 2 = 113, so the read-back compares varied values and not one constant.
            int score = (n * 37 + id) % 86800;
            std::string body = BackendRecords::toJson(
                UpdatePlayerRequest{{device, "P" + std::to_string(id) + "x" + std::to_string(n), score}});
            std::string request =
                writer ? "POST /api/UpdatePlayer HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                         "Content-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body
                       : std::string("GET /api/GetRankings HTTP/1.1\r\nHost: x\r\n\r\n");
            auto start = Clock::now();
            RawAnswer a = c->exchange(request);
            double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            // Only a confirmed update is noted. One that was stored but whose answer got lost is
            // not held against the service.
            if (writer && a.status == 200 && a.body.find("\"Status\":200") != std::string::npos) {
                // This lock ends with the block, before count() takes the same mutex; holding it
                // across that call would deadlock.
                std::lock_guard lock(tally.mutex);
                tally.acknowledged[device] = score;
            }
            if (!tally.count(a, seconds, writer ? "update " + device : "ranking")) c.reset();
            std::this_thread::sleep_for(40ms);  // 25 requests a second per player
        }
    };
    std::vector<std::thread> players;
    // Ids 0 to 3 write, 4 and 5 read the ranking.
    for (int i = 0; i < 6; ++i) players.emplace_back(player, i, i < 4);

    // One greedy player, well over the limit: refused, while the others are not.
    std::this_thread::sleep_for(1s);
    int greedyLimited = 0;
    {
        RawClient greedy(front, "127.0.0.9");
        ASSERT_TRUE(greedy.handshake());
        // Sent without a pause, each as soon as the last is answered. The early ones fit into the
        // burst, so only some refusals are expected, not a fixed number.
        for (int i = 0; i < 250; ++i) {
            RawAnswer a = greedy.exchange("GET /api/GetRankings HTTP/1.1\r\nHost: x\r\n\r\n");
            greedyLimited += a.status == 429 ? 1 : 0;
        }
    }

    std::this_thread::sleep_for(2s);
    // SIGKILL leaves the process no time to finish its requests. kill() also waits for its end, so
    // the port is free for the second start.
    services[0].kill(SIGKILL);
    std::this_thread::sleep_for(3s);
    services[0] = startService(0);
    std::this_thread::sleep_for(3s);
    // Takes the database from both processes at once, so here the balancer has no better one to
    // turn to.
    ASSERT_TRUE(PgCluster::get().restart()) << PgCluster::get().error();
    // Until both processes are healthy again, and then some.
    std::this_thread::sleep_for(3s);
    // Bounded at 300 tries with 100 ms between them. Running out is not a failure here; the checks
    // below then tell what went wrong.
    for (int i = 0; i < 300 && !healthy(); ++i) std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(2s);
    stop = true;
    // Each player finishes the request it is in. From here the tally has no other user.
    for (auto& t : players) t.join();
    EXPECT_TRUE(services[0].running() && services[1].running()) << "a service process died: see " << work;

    std::cout << "answers: " << tally.ok << " ok, " << tally.unavailable << " 503 (slowest "
              << tally.slowestUnavailable << " s), " << tally.limited << " 429; " << tally.acknowledged.size()
              << " updates acknowledged; the greedy player was refused " << greedyLimited << " of 250\n";
    // The message is built only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(tally.faults.empty())
        << tally.faults.size() << " answers were neither a success nor a 503 with "
        << "Retry-After, the first: " << tally.faults.front();
    // Were the balancer's address counted for everyone, six players with up to 25 requests a
    // second each would make 150 against a limit of 50.
    EXPECT_EQ(tally.limited, 0) << "players within the limit were refused: the service saw the balancer";
    EXPECT_GT(greedyLimited, 0) << "the greedy player was never limited";
    EXPECT_LT(tally.slowestUnavailable, 3.0) << "a 503 that slow is a hang, not an answer";
    // Keeps the test from passing with hardly any load: four writers at up to 25 a second reach
    // 200 in little more than two seconds.
    EXPECT_GT(tally.acknowledged.size(), 200u);

    // Every acknowledged update is there, read back through the balancer by readers that each
    // stay within the rate limit.
    std::unique_ptr<RawClient> reader;
    int lost = 0, checked = 0;
    std::string firstLost;
    for (auto& [device, score] : tally.acknowledged) {
        RawAnswer a;
        for (int attempt = 0; attempt < 5 && a.status != 200; ++attempt) {
            // A new connection is made at the start, at every 40th device and after an answer
            // other than 200. Forty reads stay below the burst of 50.
            if (!reader || checked % 40 == 0 || a.status) {
                // The last number runs from 1 to 250. With 85 devices checked and attempt 1 it is
                // 1 + (2 + 1) % 250 = 4, so a retry comes from another address than the attempt
                // before.
                std::string from = "127.0.2." + std::to_string(1 + (checked / 40 + attempt) % 250);
                reader = std::make_unique<RawClient>(front, from.c_str());
                if (!reader->handshake()) continue;
            }
            a = reader->exchange("GET /api/GetPlayer?deviceId=" + device + " HTTP/1.1\r\nHost: x\r\n\r\n");
        }
        GetPlayerResponse stored;
        // read() gives an empty text on success. Each device was updated once, so the stored score
        // must be exactly the acknowledged one.
        bool found =
            BackendRecords::read(a.body, stored).empty() && stored.Player && stored.Player->Score == score;
        ++checked;
        // lost++ runs only for a missing update and is 0 just once, so every loss is counted and
        // the first described.
        if (!found && lost++ == 0) firstLost = device + " (" + std::to_string(a.status) + " " + a.body + ")";
    }
    EXPECT_EQ(lost, 0) << lost << " of " << checked
                       << " acknowledged updates are missing, the first: " << firstLost;
    // The logs lie in this test's temporary folder, so they are printed while it is still in
    // scope. A failed ASSERT above returns before this point.
    if (::testing::Test::HasFailure())
        for (const char* log : {"service0.log", "service1.log", "haproxy.log"}) {
            std::ifstream in(work / log);
            std::cout << "---- " << log << "\n" << in.rdbuf() << "\n";
        }
}

}  // namespace
}  // namespace ferlow::testing
