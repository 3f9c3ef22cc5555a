// The ranking in PostgreSQL, for several service processes behind one load balancer: each update
// is one statement committed on its own (PostgreSQL groups the log flushes of concurrent commits),
// a unique index keeps nicknames apart across processes, and changes are announced with NOTIFY
// so each process refreshes its ranking within moments.
#include <fcntl.h>
#include <fmt/format.h>
#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "server/Schema.hpp"
#include "server/Store.hpp"

namespace ferlow::rankings {
namespace {

constexpr const char* kChannel = "ferlow_ranking";
constexpr std::chrono::milliseconds kAnnounceEvery{50};
constexpr int64_t kAnnounceEveryMicros = 50000;

int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One result, cleared with its scope.
class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(Result&& other) noexcept : r_(std::exchange(other.r_, nullptr)) {}
    Result& operator=(Result&& other) noexcept {
        std::swap(r_, other.r_);
        return *this;
    }

    bool ok() const {
        auto s = PQresultStatus(r_);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
    std::string_view sqlState() const {
        const char* state = PQresultErrorField(r_, PG_DIAG_SQLSTATE);
        return state ? state : "";
    }
    int rows() const { return PQntuples(r_); }
    std::string text(int row, int column) const { return PQgetvalue(r_, row, column); }
    int64_t integer(int row, int column) const {
        return std::strtoll(PQgetvalue(r_, row, column), nullptr, 10);
    }
    PlayerViewModel player(int row) const {
        return {text(row, 0), text(row, 1), static_cast<int32_t>(integer(row, 2))};
    }
    std::string error() const { return PQresultErrorMessage(r_); }

private:
    PGresult* r_;
};

[[noreturn]] void fail(PGconn* conn, std::string_view what, const Result* result = nullptr) {
    std::string message = result ? result->error() : PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    throw StoreError(fmt::format("PostgreSQL: {}: {}", what, message));
}

void exec(PGconn* conn, const std::string& sql) {
    Result r(PQexec(conn, sql.c_str()));
    if (!r.ok()) fail(conn, sql.substr(0, 40), &r);
}

// Values go to the server only as parameters of a prepared statement, never inside the SQL.
Result run(PGconn* conn, const char* statement, std::initializer_list<std::string> params) {
    std::vector<const char*> values;
    for (const auto& p : params) values.push_back(p.c_str());
    return Result(
        PQexecPrepared(conn, statement, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0));
}

struct Prepared {
    const char* name;
    std::string sql;
};

std::vector<Prepared> statements() {
    return {
        {"find", "SELECT device_id, nickname, score FROM players WHERE device_id = $1"},
        {"held", "SELECT 1 FROM players WHERE nickname_key = $1"},
        {"top", fmt::format("SELECT device_id, nickname, score FROM players{} LIMIT $1", kRankOrder)},
        {"count", "SELECT count(*) FROM players"},
        {"upsert",
         "INSERT INTO players (device_id, nickname, nickname_key, score, reached_at, updated_at)"
         " VALUES ($1, $2, $3, $4::integer, $5::bigint, $5::bigint)"
         " ON CONFLICT (device_id) DO UPDATE SET"
         " nickname = EXCLUDED.nickname, nickname_key = EXCLUDED.nickname_key,"
         " reached_at = CASE WHEN EXCLUDED.score > players.score THEN EXCLUDED.reached_at"
         " ELSE players.reached_at END,"
         " score = GREATEST(players.score, EXCLUDED.score), updated_at = EXCLUDED.updated_at"
         " RETURNING device_id, nickname, score"},
    };
}

// Session settings and prepared statements, on a new or a re-made connection.
void setUp(PGconn* conn) {
    // An answered update must survive a crash of the database server, whatever its defaults.
    exec(conn, "SET synchronous_commit = on");
    for (const auto& s : statements()) {
        Result r(PQprepare(conn, s.name, s.sql.c_str(), 0, nullptr));
        if (!r.ok()) fail(conn, s.name, &r);
    }
}

class PostgresStore final : public Store {
public:
    explicit PostgresStore(const std::string& url) : url_(url) {
        if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw StoreError("cannot make a pipe");
        try {
            all_.push_back(connect());
            migrate(all_.front());
            setUp(all_.front());
            for (int i = 1; i < kConnections; ++i) {
                all_.push_back(connect());
                setUp(all_.back());
            }
            idle_ = all_;
            listener_ = connect();
            exec(listener_, fmt::format("LISTEN {}", kChannel));
        } catch (...) {
            for (PGconn* c : all_) PQfinish(c);
            if (listener_) PQfinish(listener_);
            ::close(wakePipe_[0]);
            ::close(wakePipe_[1]);
            throw;
        }
    }

    ~PostgresStore() override {
        for (PGconn* c : all_) PQfinish(c);
        PQfinish(listener_);
        ::close(wakePipe_[0]);
        ::close(wakePipe_[1]);
    }

    std::optional<PlayerViewModel> findPlayer(const std::string& deviceId) override {
        auto lease = connection();
        Result r = run(lease.conn, "find", {deviceId});
        if (!r.ok()) fail(lease.conn, "find", &r);
        if (r.rows() == 0) return std::nullopt;
        return r.player(0);
    }

    bool nicknameHeld(const std::string& nicknameKey) override {
        auto lease = connection();
        Result r = run(lease.conn, "held", {nicknameKey});
        if (!r.ok()) fail(lease.conn, "held", &r);
        return r.rows() > 0;
    }

    std::vector<PlayerViewModel> top(int count) override {
        auto lease = connection();
        Result r = run(lease.conn, "top", {std::to_string(count)});
        if (!r.ok()) fail(lease.conn, "top", &r);
        std::vector<PlayerViewModel> players;
        for (int i = 0; i < r.rows(); ++i) players.push_back(r.player(i));
        return players;
    }

    int64_t playerCount() override {
        auto lease = connection();
        Result r = run(lease.conn, "count", {});
        if (!r.ok()) fail(lease.conn, "count", &r);
        return r.integer(0, 0);
    }

    void ping() override {
        auto lease = connection();
        exec(lease.conn, "SELECT 1");
    }

    std::vector<UpdateOutcome> apply(const std::vector<PlayerUpdate>& updates) override {
        auto lease = connection();
        std::vector<UpdateOutcome> outcomes;
        for (const PlayerUpdate& u : updates) {
            auto upsert = [&] {
                return run(lease.conn, "upsert",
                           {u.player.DeviceId, u.player.Nickname, u.nicknameKey,
                            std::to_string(u.player.Score), std::to_string(u.receivedAt)});
            };
            Result r = upsert();
            // ON CONFLICT settles only the device's own key. When two first updates of one device
            // race, the loser trips over the winner's nickname before it sees the device; once the
            // winner has committed, a second try finds the device and updates it.
            if (!r.ok() && r.sqlState() == "23505") r = upsert();
            UpdateOutcome outcome;
            if (r.ok()) {
                outcome.stored = r.player(0);
            } else if (r.sqlState() == "23505") {
                // The unique nickname index: another device holds it, the statement changed nothing.
                outcome.nicknameTaken = true;
                Result found = run(lease.conn, "find", {u.player.DeviceId});
                if (!found.ok()) fail(lease.conn, "find", &found);
                if (found.rows() > 0) outcome.stored = found.player(0);
            } else {
                fail(lease.conn, "upsert", &r);
            }
            outcomes.push_back(std::move(outcome));
        }
        announce(lease.conn);
        return outcomes;
    }

    int writerCount() const override { return kWriters; }
    size_t maxBatch() const override { return 1; }

    bool waitForChange(std::chrono::milliseconds timeout) override {
        std::lock_guard lock(listenMutex_);
        auto drain = [&] {
            bool any = false;
            while (PGnotify* n = PQnotifies(listener_)) {
                PQfreemem(n);
                any = true;
            }
            return any;
        };
        if (PQstatus(listener_) != CONNECTION_OK) {
            PQreset(listener_);
            if (PQstatus(listener_) == CONNECTION_OK) exec(listener_, fmt::format("LISTEN {}", kChannel));
            // Whatever happened while the line was down is unknown: read the ranking again.
            return true;
        }
        if (announcePending_) timeout = std::min(timeout, kAnnounceEvery);
        pollfd fds[2] = {{PQsocket(listener_), POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        int ready = ::poll(fds, 2, static_cast<int>(timeout.count()));
        if (announcePending_ && nowMicros() - lastAnnounce_.load() >= kAnnounceEveryMicros)
            announce(listener_);
        if (ready <= 0 || fds[1].revents) return false;
        PQconsumeInput(listener_);
        return drain();
    }

    void interrupt() override {
        char byte = 1;
        [[maybe_unused]] auto n = ::write(wakePipe_[1], &byte, 1);
    }

private:
    static constexpr int kWriters = 16;
    static constexpr int kConnections = kWriters + 8;

    struct Lease {
        PostgresStore* store;
        PGconn* conn;
        ~Lease() {
            std::lock_guard lock(store->poolMutex_);
            store->idle_.push_back(conn);
            store->poolFree_.notify_one();
        }
    };

    Lease connection() {
        std::unique_lock lock(poolMutex_);
        poolFree_.wait(lock, [&] { return !idle_.empty(); });
        PGconn* conn = idle_.back();
        idle_.pop_back();
        lock.unlock();
        Lease lease{this, conn};
        // A connection lost since its last use (database restarted) is made anew once.
        if (PQstatus(conn) != CONNECTION_OK) {
            PQreset(conn);
            if (PQstatus(conn) != CONNECTION_OK) fail(conn, "reconnect");
            setUp(conn);
        }
        return lease;
    }

    PGconn* connect() {
        PGconn* conn = PQconnectdb(url_.c_str());
        if (PQstatus(conn) != CONNECTION_OK) {
            std::string message = PQerrorMessage(conn);
            PQfinish(conn);
            while (!message.empty() && message.back() == '\n') message.pop_back();
            throw StoreError("PostgreSQL: cannot connect: " + message);
        }
        // Notices ("already exists, skipping") are the server chatting, not news for the log.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        return conn;
    }

    void migrate(PGconn* conn) {
        // Several processes may start at once: the lock lets one migrate while the others wait.
        exec(conn, "BEGIN");
        try {
            exec(conn, "SELECT pg_advisory_xact_lock(4242015)");
            exec(conn, std::string(kMigrationsTable));
            Result current(PQexec(conn, "SELECT coalesce(max(version), 0) FROM schema_migrations"));
            if (!current.ok()) fail(conn, "schema version", &current);
            for (int64_t v = current.integer(0, 0) + 1; v <= static_cast<int64_t>(std::size(kMigrations));
                 ++v) {
                exec(conn, std::string(kMigrations[v - 1]));
                std::string version = std::to_string(v), at = std::to_string(nowMicros());
                const char* values[] = {version.c_str(), at.c_str()};
                Result r(PQexecParams(conn,
                                      "INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                                      2, nullptr, values, nullptr, nullptr, 0));
                if (!r.ok()) fail(conn, "record migration", &r);
            }
            exec(conn, "COMMIT");
        } catch (...) {
            PQclear(PQexec(conn, "ROLLBACK"));
            throw;
        }
    }

    void announce(PGconn* conn) {
        // A NOTIFY inside each update's transaction would serialise every commit on the server's
        // notification queue (and with it the log flushes that concurrent commits share), so changes
        // are announced on their own, at most every kAnnounceEvery: the first at once, the last of a
        // burst by waitForChange() when the interval is over.
        int64_t now = nowMicros();
        if (now - lastAnnounce_.load() < kAnnounceEveryMicros) {
            announcePending_ = true;
            return;
        }
        lastAnnounce_ = now;
        announcePending_ = false;
        exec(conn, fmt::format("NOTIFY {}", kChannel));
    }

    std::string url_;
    std::mutex poolMutex_;
    std::condition_variable poolFree_;
    std::vector<PGconn*> idle_;
    std::vector<PGconn*> all_;

    std::mutex listenMutex_;  // the listening connection belongs to waitForChange()
    PGconn* listener_ = nullptr;
    int wakePipe_[2] = {-1, -1};

    std::atomic<int64_t> lastAnnounce_{0};  // microseconds since the epoch
    std::atomic<bool> announcePending_{false};
};

}  // namespace

std::unique_ptr<Store> Store::openPostgres(const std::string& url) {
    return std::make_unique<PostgresStore>(url);
}

}  // namespace ferlow::rankings
