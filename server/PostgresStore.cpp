// The ranking in PostgreSQL, for several service processes behind one load balancer: each update
// is one statement committed on its own (PostgreSQL groups the log flushes of concurrent commits),
// a unique index keeps nicknames apart across processes, and changes are announced with NOTIFY
// so each process refreshes its ranking within moments.
//
// The database may be down when the service starts and may restart under it: connections are
// made when first needed (the schema is brought up to date on the first that succeeds), a
// pooled connection that the server closed since its last use is made anew and its statement
// tried once more, and every failure is a StoreError, never a stop.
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
#include <optional>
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

std::string trimmed(std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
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
    std::string error() const { return r_ ? PQresultErrorMessage(r_) : "no result"; }

private:
    PGresult* r_;
};

[[noreturn]] void fail(PGconn* conn, std::string_view what, const Result* result = nullptr) {
    std::string message = result ? result->error() : conn ? PQerrorMessage(conn) : "no connection";
    throw StoreError(fmt::format("PostgreSQL: {}: {}", what, trimmed(message)));
}

void exec(PGconn* conn, const std::string& sql) {
    Result r(PQexec(conn, sql.c_str()));
    if (!r.ok()) fail(conn, sql.substr(0, 40), &r);
}

// Values go to the server only as parameters of a prepared statement, never inside the SQL; a
// parameter without a value is NULL.
using Params = std::vector<std::optional<std::string>>;

Result execPrepared(PGconn* conn, const char* statement, const Params& params) {
    std::vector<const char*> values;
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    return Result(
        PQexecPrepared(conn, statement, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0));
}

struct Prepared {
    const char* name;
    std::string sql;
};

std::vector<Prepared> statements() {
    return {
        {"find", "SELECT device_id, nickname, score, reached_at FROM players WHERE device_id = $1"},
        {"held", "SELECT 1 FROM players WHERE nickname_key = $1"},
        {"top", fmt::format("SELECT device_id, nickname, score, row_id FROM players{} LIMIT $1", kRankOrder)},
        // Those ahead of a player: a higher score, or the same score reached earlier.
        {"ahead",
         "SELECT (SELECT count(*) FROM players WHERE score > $1::integer)"
         " + (SELECT count(*) FROM players WHERE score = $1::integer"
         " AND (reached_at, device_id) < ($2::bigint, $3))"},
        {"count", "SELECT count(*) FROM players"},
        {"ping", "SELECT 1"},
        {"probe",
         "INSERT INTO service_health (id, checked_at) VALUES (1, $1::bigint)"
         " ON CONFLICT (id) DO UPDATE SET checked_at = EXCLUDED.checked_at"},
        // As in SqliteStore.cpp: a device with a secret must present it ($8) or be retrying with
        // this update's own ($7); a player from before secrets takes the new one.
        {"upsert",
         "INSERT INTO players"
         " (device_id, nickname, nickname_key, score, reached_at, updated_at, row_id, secret_hash)"
         " VALUES ($1, $2, $3, $4::integer, $5::bigint, $5::bigint, $6, $7)"
         " ON CONFLICT (device_id) DO UPDATE SET"
         " nickname = EXCLUDED.nickname,"
         " nickname_key = CASE WHEN players.nickname = EXCLUDED.nickname THEN players.nickname_key"
         " ELSE EXCLUDED.nickname_key END,"
         " reached_at = CASE WHEN EXCLUDED.score > players.score THEN EXCLUDED.reached_at"
         " ELSE players.reached_at END,"
         " score = GREATEST(players.score, EXCLUDED.score), updated_at = EXCLUDED.updated_at,"
         " row_id = coalesce(players.row_id, EXCLUDED.row_id),"
         " secret_hash = coalesce(players.secret_hash, EXCLUDED.secret_hash)"
         " WHERE players.secret_hash IS NULL OR players.secret_hash = $8::text"
         " OR players.secret_hash = EXCLUDED.secret_hash"
         " RETURNING device_id, nickname, score, secret_hash"},
    };
}

// Session settings and prepared statements, on a new connection.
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
        // A malformed address is the operator's mistake and is reported at once; a database that
        // does not answer yet is waited for.
        char* error = nullptr;
        PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
        if (!options) {
            std::string message = error ? trimmed(error) : "out of memory";
            PQfreemem(error);
            throw StoreError("PostgreSQL: the database address is not valid: " + message);
        }
        PQconninfoFree(options);
        if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw StoreError("cannot make a pipe");
        idle_.assign(kConnections, nullptr);
    }

    ~PostgresStore() override {
        for (PGconn* c : idle_) PQfinish(c);
        PQfinish(listener_);
        ::close(wakePipe_[0]);
        ::close(wakePipe_[1]);
    }

    std::optional<PlayerViewModel> findPlayer(const std::string& deviceId) override {
        auto lease = connection();
        Result r = lease.run("find", {deviceId});
        if (r.rows() == 0) return std::nullopt;
        return r.player(0);
    }

    bool nicknameHeld(const std::string& nicknameKey) override {
        auto lease = connection();
        return lease.run("held", {nicknameKey}).rows() > 0;
    }

    std::vector<RankedPlayer> top(int count) override {
        auto lease = connection();
        Result r = lease.run("top", {std::to_string(count)});
        std::vector<RankedPlayer> players;
        for (int i = 0; i < r.rows(); ++i) players.push_back({r.player(i), r.text(i, 3)});
        return players;
    }

    std::optional<Standing> standing(const std::string& deviceId) override {
        auto lease = connection();
        Result found = lease.run("find", {deviceId});
        if (found.rows() == 0) return std::nullopt;
        Result ahead = lease.run("ahead", {found.text(0, 2), found.text(0, 3), deviceId});
        return Standing{found.player(0), ahead.integer(0, 0) + 1};
    }

    int64_t playerCount() override {
        auto lease = connection();
        return lease.run("count", {}).integer(0, 0);
    }

    void ping() override {
        auto lease = connection();
        lease.run("ping", {});
    }

    void probeWrite() override {
        auto lease = connection();
        lease.run("probe", {std::to_string(nowMicros())});
    }

    std::vector<UpdateOutcome> apply(const std::vector<PlayerUpdate>& updates) override {
        auto lease = connection();
        std::vector<UpdateOutcome> outcomes;
        for (const PlayerUpdate& u : updates) {
            const Params params = {u.player.DeviceId,
                                   u.player.Nickname,
                                   u.nicknameKey,
                                   std::to_string(u.player.Score),
                                   std::to_string(u.receivedAt),
                                   u.newRowId,
                                   u.newSecretHash,
                                   u.presentedHash.empty() ? std::nullopt : std::optional(u.presentedHash)};
            Result r = lease.tryRun("upsert", params);
            // ON CONFLICT settles only the device's own key. When two first updates of one device
            // race, the loser trips over the winner's nickname before it sees the device; once the
            // winner has committed, a second try finds the device and updates it.
            if (!r.ok() && r.sqlState() == "23505") r = lease.tryRun("upsert", params);
            UpdateOutcome outcome;
            if (r.ok() && r.rows() > 0) {
                outcome.stored = r.player(0);
                outcome.secretIssued = r.text(0, 3) == u.newSecretHash;
            } else if (r.ok() || r.sqlState() == "23505") {
                // No row back: the device has a secret this update did not carry. The unique
                // nickname index: another device holds it. Either way the statement changed nothing.
                outcome.result = r.ok() ? UpdateOutcome::SecretRefused : UpdateOutcome::NicknameTaken;
                Result found = lease.run("find", {u.player.DeviceId});
                if (found.rows() > 0) outcome.stored = found.player(0);
            } else {
                fail(lease.conn, "upsert", &r);
            }
            outcomes.push_back(std::move(outcome));
        }
        // The updates are durable already: a lost announcement is made up for by the listener.
        try {
            announce(lease.conn);
        } catch (const StoreError&) {
            announcePending_ = true;
        }
        return outcomes;
    }

    int writerCount() const override { return kWriters; }
    size_t maxBatch() const override { return 1; }

    bool waitForChange(std::chrono::milliseconds timeout) override {
        std::lock_guard lock(listenMutex_);
        if (!listener_ || PQstatus(listener_) != CONNECTION_OK) {
            PQfinish(listener_);
            listener_ = nullptr;
            PGconn* conn = connect();
            Result r(PQexec(conn, fmt::format("LISTEN {}", kChannel).c_str()));
            if (!r.ok()) {
                std::string message = r.error();
                PQfinish(conn);
                throw StoreError("PostgreSQL: LISTEN: " + trimmed(message));
            }
            listener_ = conn;
            // Whatever happened while the line was down is unknown: read the ranking again.
            return true;
        }
        if (announcePending_) timeout = std::min(timeout, kAnnounceEvery);
        pollfd fds[2] = {{PQsocket(listener_), POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        int ready = ::poll(fds, 2, static_cast<int>(timeout.count()));
        if (announcePending_ && nowMicros() - lastAnnounce_.load() >= kAnnounceEveryMicros)
            announce(listener_);
        if (ready <= 0 || fds[1].revents) return false;
        // The server closed the line (a restart): the error says so, the next call makes it anew.
        if (!PQconsumeInput(listener_)) fail(listener_, "LISTEN");
        bool any = false;
        while (PGnotify* n = PQnotifies(listener_)) {
            PQfreemem(n);
            any = true;
        }
        return any;
    }

    void interrupt() override {
        char byte = 1;
        [[maybe_unused]] auto n = ::write(wakePipe_[1], &byte, 1);
    }

private:
    static constexpr int kWriters = 16;
    static constexpr int kConnections = kWriters + 8;

    // A pooled connection for one operation; made when the slot has none or a broken one.
    struct Lease {
        PostgresStore* store;
        PGconn* conn;
        Lease(PostgresStore* s, PGconn* c) : store(s), conn(c) {}
        Lease(Lease&& other) noexcept
            : store(std::exchange(other.store, nullptr)), conn(std::exchange(other.conn, nullptr)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (!store) return;
            std::lock_guard lock(store->poolMutex_);
            store->idle_.push_back(conn);
            store->poolFree_.notify_one();
        }

        void renew() {
            PQfinish(conn);
            conn = nullptr;
            conn = store->connect();
            try {
                setUp(conn);
            } catch (...) {
                PQfinish(conn);
                conn = nullptr;
                throw;
            }
        }
        // The statement's result, ok or not. A connection the server closed since its last use
        // (the database restarted) is made anew and the statement sent once more: every
        // statement here may run twice (the upsert too: see apply()).
        Result tryRun(const char* statement, const Params& params) {
            Result r = execPrepared(conn, statement, params);
            if (!r.ok() && PQstatus(conn) == CONNECTION_BAD) {
                renew();
                r = execPrepared(conn, statement, params);
            }
            return r;
        }
        Result run(const char* statement, const Params& params) {
            Result r = tryRun(statement, params);
            if (!r.ok()) fail(conn, statement, &r);
            return r;
        }
    };

    Lease connection() {
        ensureSchema();
        std::unique_lock lock(poolMutex_);
        poolFree_.wait(lock, [&] { return !idle_.empty(); });
        PGconn* conn = idle_.back();
        idle_.pop_back();
        lock.unlock();
        Lease lease(this, conn);
        if (!conn || PQstatus(conn) != CONNECTION_OK) lease.renew();
        return lease;
    }

    PGconn* connect() {
        // A database host that does not answer at all must not hold a request for minutes.
        const char* keywords[] = {"connect_timeout", "dbname", nullptr};
        const char* values[] = {"5", url_.c_str(), nullptr};
        PGconn* conn = PQconnectdbParams(keywords, values, 1);
        if (PQstatus(conn) != CONNECTION_OK) {
            std::string message = conn ? PQerrorMessage(conn) : "out of memory";
            PQfinish(conn);
            throw StoreError("PostgreSQL: cannot connect: " + trimmed(message));
        }
        // Notices ("already exists, skipping") are the server chatting, not news for the log.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        return conn;
    }

    // Brings the schema up to date once, on the first connection that succeeds.
    void ensureSchema() {
        if (migrated_.load(std::memory_order_acquire)) return;
        std::lock_guard lock(migrateMutex_);
        if (migrated_) return;
        PGconn* conn = connect();
        try {
            migrate(conn);
        } catch (...) {
            PQfinish(conn);
            throw;
        }
        PQfinish(conn);
        migrated_ = true;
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
                if (v == kBackfillAfter) backfill(conn);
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

    void backfill(PGconn* conn) {
        Result all(PQexec(
            conn, "SELECT device_id, nickname, nickname_key FROM players ORDER BY reached_at, device_id"));
        if (!all.ok()) fail(conn, "backfill", &all);
        std::vector<StoredName> players;
        for (int i = 0; i < all.rows(); ++i)
            players.push_back({all.text(i, 0), all.text(i, 1), all.text(i, 2)});
        for (const Backfill& b : backfillPlan(players)) {
            const char* values[] = {b.rowId.c_str(), b.nicknameKey.c_str(), b.deviceId.c_str()};
            Result r(PQexecParams(conn,
                                  "UPDATE players SET row_id = $1, nickname_key = $2 WHERE device_id = $3", 3,
                                  nullptr, values, nullptr, nullptr, 0));
            if (!r.ok()) fail(conn, "backfill", &r);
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
    std::vector<PGconn*> idle_;  // null: a slot whose connection is made at its next use

    std::mutex migrateMutex_;
    std::atomic<bool> migrated_{false};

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
