#pragma once
// The rankings service as the tests run it: the real store, service and HTTPS server in this
// process on a free port of 127.0.0.1, with the test CA's certificate; and the game's own client
// (AzureService) or a plain HTTPS client talking to it.
#include <httplib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "game/backend/AzureService.hpp"
#include "server/RankingsServer.hpp"

namespace ferlow::testing {

enum class Database { Sqlite, Postgres };

// A database for one test: an SQLite file in a temporary folder (removed with it) or a new
// database in the test program's PostgreSQL cluster.
class TestDatabase {
public:
    explicit TestDatabase(Database kind);
    const std::string& url() const { return url_; }
    const std::string& error() const { return error_; }

private:
    TempFolder folder_;
    std::string url_, error_;
};

class LiveService {
public:
    LiveService(const std::string& dbUrl, rankings::ServiceSettings settings = {},
                rankings::ServerSettings server = {});
    ~LiveService();
    bool ok() const { return server_ != nullptr; }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    int metricsPort() const { return metricsPort_; }
    std::string baseAddress() const { return "https://127.0.0.1:" + std::to_string(port_); }
    rankings::RankingsService& service() { return *service_; }

    // A plain HTTPS client that trusts the test CA.
    std::unique_ptr<httplib::SSLClient> rawClient() const;

private:
    std::unique_ptr<rankings::RankingsService> service_;
    std::unique_ptr<rankings::RankingsServer> server_;
    std::string error_;
    int port_ = -1, metricsPort_ = -1;
};

// What one backend call answered: "ok <text>" or "failed <message>". Like the game, it keeps the
// secret each device was issued and sends it with that device's later updates.
class GameClient {
public:
    explicit GameClient(const std::string& baseAddress);
    std::string getPlayer(const std::string& deviceId);
    // "ok true", or "ok false <reason>".
    std::string validateNickname(const std::string& nickname);
    // The rows as nickname/score (their ids are opaque).
    std::string getRankings();
    // The same with the device's own place: rows whose id is the device's are marked with *,
    // then " | <position> <nickname>/<score>".
    std::string getRankingsFor(const std::string& deviceId);
    std::string updatePlayer(const Player& player);
    // The secret a device holds; settable to try an update with a wrong one or none.
    std::string& secret(const std::string& deviceId) { return secrets_[deviceId]; }

private:
    template <class Start>
    std::string wait(Start start);

    engine::HeadlessApp app_;
    engine::Component* host_ = nullptr;
    std::unique_ptr<AzureService> service_;
    std::map<std::string, std::string> secrets_;
};

std::string render(const Player& p);

// The service's log lines from info up, kept while this lives; afterwards the log goes back to
// warnings and to standard error, also when a test stops at a failed assertion.
class CapturedServiceLog {
public:
    CapturedServiceLog();
    ~CapturedServiceLog();
    CapturedServiceLog(const CapturedServiceLog&) = delete;
    CapturedServiceLog& operator=(const CapturedServiceLog&) = delete;
    // The lines so far.
    std::vector<std::string> lines() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace ferlow::testing
