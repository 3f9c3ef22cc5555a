/*
 * Keeps one throwaway PostgreSQL server for the test program, reached through a Unix socket in a
 * temporary folder. The constructor finds the programs, prepares the folder, runs initdb and
 * starts the server; newDatabase() then makes a fresh database in it on each call. server_ is the
 * child's process id, and zero or less means that none is running; stop() and start() rely on this
 * to be harmless when repeated. Under root the children switch to another user, because PostgreSQL
 * refuses to run as root.
 */
#include "PgCluster.hpp"

#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace ferlow::testing {
namespace {

constexpr int kPort = 5432;  // the socket lives in our own folder, so the number never clashes

// The newest server programs the postgresql package installed.
std::string serverBin() {
    std::string best;
    std::error_code ec;
    // With the error code passed, a folder that is not there gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        auto bin = entry.path() / "bin";
        if (std::filesystem::exists(bin / "initdb") && (best.empty() || bin.string() > best))
            best = bin.string();
    }
    return best;
}

}  // namespace

PgCluster& PgCluster::get() {
    // Built on the first call and destroyed at normal program exit, which stops the server.
    static PgCluster cluster;
    return cluster;
}

PgCluster::PgCluster() {
    bin_ = serverBin();
    if (bin_.empty()) {
        error_ =
            "no PostgreSQL server programs under /usr/lib/postgresql (scripts/install-deps installs them)";
        return;
    }
    folder_ = TempFolder("ferlow-pg");
    if (folder_.path().empty()) {
        error_ = "cannot make a temporary folder";
        return;
    }
    dir_ = folder_.path().string();
    if (::geteuid() == 0) {
        const passwd* pw = ::getpwnam("postgres");
        if (!pw) pw = ::getpwnam("nobody");
        if (!pw) {
            error_ = "running as root and there is neither a postgres nor a nobody user";
            return;
        }
        // A non-zero uid_ is what later makes each child switch user before it runs a program.
        uid_ = pw->pw_uid;
        gid_ = pw->pw_gid;
        user_ = pw->pw_name;
        if (::chown(dir_.c_str(), uid_, gid_) != 0) {
            error_ = "cannot hand " + dir_ + " to " + user_;
            return;
        }
    }
    // Made after the folder was handed over, so under root it needs its own change of owner before
    // the server can put its socket there.
    std::filesystem::create_directories(dir_ + "/sock");
    if (uid_ && ::chown((dir_ + "/sock").c_str(), uid_, gid_) != 0) return;
    // fsync off: the tests check what the service does, not the disk; the benchmark keeps it on.
    if (!run("initdb", "-D '" + dir_ + "/data' -U postgres -A trust -E UTF8 --no-locale --no-sync")) return;
    ok_ = startServer();
}

bool PgCluster::startServer() {
    // The server is our child and dies with us (PR_SET_PDEATHSIG), so a test that is killed
    // leaves no server behind.
    std::string command = "exec '" + bin_ + "/postgres' -D '" + dir_ + "/data' -c listen_addresses='' -k '" +
                          dir_ + "/sock' -p " + std::to_string(kPort) +
                          " -c fsync=off -c max_connections=300 >>'" + dir_ + "/server.log' 2>&1";
    // The command starts with exec, so the shell becomes the server and this process id is the one
    // that signals reach.
    server_ = ::fork();
    if (server_ == 0) {
        // The group goes first, since after setuid the process may no longer change it. The death
        // signal is set after both because a change of user clears it.
        if (uid_ && (::setgid(gid_) != 0 || ::setuid(uid_) != 0)) ::_exit(126);
        ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string ping =
        "host=" + dir_ + "/sock port=" + std::to_string(kPort) + " user=postgres dbname=postgres";
    // 1200 tries 50 ms apart give the server about 60 seconds; a failed fork skips the loop.
    for (int i = 0; i < 1200 && server_ > 0; ++i) {
        if (PQping(ping.c_str()) == PQPING_OK) return true;
        // The child has already ended and is reaped here, so its id is dropped lest stop() signal
        // a stranger.
        if (::waitpid(server_, nullptr, WNOHANG) == server_) {
            server_ = -1;
            break;
        }
        ::usleep(50000);
    }
    error_ = "the PostgreSQL server did not start (see " + dir_ + "/server.log)";
    return false;
}

bool PgCluster::restart() {
    if (!ok_) return false;
    // As `pg_ctl restart -m fast` does: every session is ended, the server goes and comes back.
    stop();
    return start();
}

// Returns only when the child is gone, so a following start() finds the data folder free.
void PgCluster::stop() {
    if (server_ <= 0) return;
    ::kill(server_, SIGINT);  // fast shutdown: ends the sessions, removes the socket
    ::waitpid(server_, nullptr, 0);
    server_ = -1;
}

bool PgCluster::start() {
    // With a child already there nothing is started, and the result of the last start is given
    // again.
    if (server_ > 0) return ok_;
    ok_ = startServer();
    return ok_;
}

PgCluster::~PgCluster() {
    stop();
}

// Runs one of the server's tools to its end. Only a normal exit with status 0 counts: 126 means
// the user switch failed, 127 that the shell could not be run.
bool PgCluster::run(const std::string& program, const std::string& args) {
    std::string command = "'" + bin_ + "/" + program + "' " + args + " >>'" + dir_ + "/tools.log' 2>&1";
    pid_t pid = ::fork();
    if (pid == 0) {
        if (uid_ && (::setgid(gid_) != 0 || ::setuid(uid_) != 0)) ::_exit(126);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error_ = program + " failed (see " + dir_ + "/tools.log)";
        return false;
    }
    return true;
}

std::string PgCluster::newDatabase() {
    // The process id and a counter keep names apart, as in t4711_1 and then t4711_2.
    std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++databases_);
    std::string base =
        "postgresql:///{}?host=" + dir_ + "/sock&port=" + std::to_string(kPort) + "&user=postgres";
    auto url = [&](const std::string& db) {
        std::string u = base;
        u.replace(u.find("{}"), 2, db);
        return u;
    };
    // A connection needs a database that exists, so the new one is made from "postgres". A failed
    // connection also ends as not created, and the caller gets an empty string.
    PGconn* conn = PQconnectdb(url("postgres").c_str());
    PGresult* r = PQexec(conn, ("CREATE DATABASE " + name).c_str());
    bool created = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    PQfinish(conn);
    return created ? url(name) : std::string();
}

}  // namespace ferlow::testing
