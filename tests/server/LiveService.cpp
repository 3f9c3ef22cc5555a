/*
 * Runs the rankings service inside the test process and drives it with the game's client, turning
 * each answer into one line of text to compare. The address from a TestDatabase goes to
 * LiveService, which opens the store, builds the service on it and starts the server; a GameClient
 * then talks to that server's base address. Set-up problems are left in error_ instead of being
 * thrown, so ok() or error() is checked before going on. The log's level is shared by the whole
 * process: a CapturedServiceLog has to be made after a LiveService, whose constructor turns the
 * level back to warning.
 */
#include "LiveService.hpp"

#include <chrono>
#include <cstdlib>
#include <vector>

#include "PgCluster.hpp"
#include "TestTls.hpp"
#include "engine/core/SceneObject.hpp"
#include "server/ServiceLog.hpp"

namespace ferlow::testing {

TestDatabase::TestDatabase(Database kind) {
    if (kind == Database::Postgres) {
        PgCluster& cluster = PgCluster::get();
        if (!cluster.ok()) {
            error_ = cluster.error();
            return;
        }
        // An empty address is how the cluster reports that it could not make the database.
        url_ = cluster.newDatabase();
        if (url_.empty()) error_ = "cannot make a database in the test cluster";
        return;
    }
    folder_ = TempFolder("ferlow-rankings");
    if (folder_.path().empty()) {
        error_ = "cannot make a temporary folder";
        return;
    }
    // Only the address is composed here; the file appears when something first opens it.
    url_ = "sqlite:" + (folder_.path() / "rankings.sqlite3").string();
}

// Each early return leaves server_ null, which is what ok() tests.
LiveService::LiveService(const std::string& dbUrl, rankings::ServiceSettings settings,
                         rankings::ServerSettings server) {
    const TestPki& pki = TestPki::get();
    if (!pki.ok) {
        error_ = pki.error;
        return;
    }
    // One line per request would bury a failure's own output.
    rankings::ServiceLog::setLevel("warning");
    auto store = rankings::Store::open(dbUrl, error_);
    if (!store) return;
    service_ = std::make_unique<rankings::RankingsService>(std::move(store), settings);
    server.host = "127.0.0.1";
    // Port 0 lets the system pick free ports, so services can run side by side. These lines
    // override whatever the caller put in the settings.
    server.port = 0;
    server.metricsPort = 0;
    server.ioThreads = 2;
    // Certificate and key are replaced together, so that they stay a matching pair.
    if (server.certFile.empty()) {
        server.certFile = pki.trusted.serverCert.string();
        server.keyFile = pki.trusted.serverKey.string();
    }
    auto s = std::make_unique<rankings::RankingsServer>(*service_, server);
    if (!s->start(error_)) return;
    // The chosen ports are known only once the server has started.
    port_ = s->port();
    metricsPort_ = s->metricsPort();
    server_ = std::move(s);
}

LiveService::~LiveService() {
    // The server was built on *service_, so it has to go first.
    server_.reset();
    service_.reset();
}

std::unique_ptr<httplib::SSLClient> LiveService::rawClient() const {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port_);
    client->set_ca_cert_path(TestPki::get().trusted.caCert.c_str());
    client->enable_server_certificate_verification(true);
    client->set_read_timeout(30, 0);
    return client;
}

std::string render(const Player& p) {
    return p.DeviceId + "/" + p.Nickname + "/" + std::to_string(p.Score);
}

GameClient::GameClient(const std::string& baseAddress) {
    host_ = &engine::SceneObject::create("[HOST]").addComponent<engine::Component>();
    engine::net::HttpOptions options;
    options.caFile = TestPki::get().trusted.caCert.string();
    service_ = std::make_unique<AzureService>(baseAddress, options);
    service_->setTaskHost(host_);
}

// Hands start a callback that fills result, then runs frames until it is filled. After 60 seconds
// the text is "no answer", which matches neither the "ok" nor the "failed" form.
template <class Start>
std::string GameClient::wait(Start start) {
    std::optional<std::string> result;
    start([&](std::string r) { result = std::move(r); });
    // Frames until the call has answered, bounded in real time.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!result && std::chrono::steady_clock::now() < end) {
        app_.step();
        service_->httpClient().waitForActivity(5);
    }
    return result.value_or("no answer");
}

std::string GameClient::getPlayer(const std::string& deviceId) {
    return wait([&](auto done) {
        // An unknown player is a successful answer, "ok none"; a known one reads like "ok
        // d1/Ann/10".
        service_->GetPlayer(
            deviceId,
            [done](std::optional<Player> p) { done("ok " + (p ? render(*p) : std::string("none"))); },
            [done](const std::string& m) { done("failed " + m); });
    });
}

std::string GameClient::validateNickname(const std::string& nickname) {
    return wait([&](auto done) {
        service_->ValidateNickname(
            nickname,
            [done](bool valid, const std::string& reason) { done(valid ? "ok true" : "ok false " + reason); },
            [done](const std::string& m) { done("failed " + m); });
    });
}

std::string GameClient::getRankings() {
    return wait([&](auto done) {
        service_->GetRankings(
            [done](std::vector<Player> players) {
                std::string text = "ok";
                for (const auto& p : players) text += " " + p.Nickname + "/" + std::to_string(p.Score);
                done(text);
            },
            [done](const std::string& m) { done("failed " + m); });
    });
}

std::string GameClient::getRankingsFor(const std::string& deviceId) {
    return wait([&](auto done) {
        // Only the device id is filled in. For d1 the text could be "ok Bea/30 *Ann/20 | 2
        // Ann/20".
        service_->GetRankingsFor(
            Player{deviceId, "", 0},
            [done, deviceId](std::vector<Player> players, OwnRank own) {
                std::string text = "ok";
                for (const auto& p : players)
                    text += " " + std::string(p.DeviceId == deviceId ? "*" : "") + p.Nickname + "/" +
                            std::to_string(p.Score);
                text += " | " + std::to_string(own.position) + " " + own.player.Nickname + "/" +
                        std::to_string(own.player.Score);
                done(text);
            },
            [done](const std::string& m) { done("failed " + m); });
    });
}

std::string GameClient::updatePlayer(const Player& player) {
    Player sent = player;
    // A device not seen before gets an empty secret here, and a Secret set in the argument is
    // replaced.
    sent.Secret = secrets_[player.DeviceId];
    return wait([&](auto done) {
        service_->UpdatePlayer(
            sent,
            [this, done](Player p) {
                // Stored on success only, so a refused update leaves the held secret as it was.
                secrets_[p.DeviceId] = p.Secret;
                done("ok " + render(p));
            },
            [done](const std::string& m) { done("failed " + m); });
    });
}

CapturedServiceLog::CapturedServiceLog() {
    rankings::ServiceLog::setSink([this](rankings::LogLevel, std::string_view line) {
        // Lines may come from the server's threads while a test reads them. The view is copied
        // into a string because it need not outlive the call.
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    });
    rankings::ServiceLog::setLevel("info");
}

CapturedServiceLog::~CapturedServiceLog() {
    rankings::ServiceLog::setLevel("warning");
    // The sink holds this object's address, so it must be gone before the lines are.
    rankings::ServiceLog::setSink({});
}

std::vector<std::string> CapturedServiceLog::lines() const {
    // Returns a copy made under the lock, so the caller can walk it while more lines arrive.
    std::lock_guard lock(mutex_);
    return lines_;
}

}  // namespace ferlow::testing
