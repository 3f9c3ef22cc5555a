// The ranking in one SQLite file: WAL journal so readers never wait for the writer, a full sync
// at every commit so an answered update survives a power cut, one writer connection that commits
// a whole batch of updates in one transaction (one sync for many players), and a few read
// connections for lookups. One service process owns the file (several share PostgreSQL), so it
// also keeps the players' counts by score in memory, read at opening and moved at every commit,
// for a device's place deep in the ranking.
#include <fmt/format.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "server/Schema.hpp"
#include "server/ScoreCounts.hpp"
#include "server/Store.hpp"

namespace ferlow::rankings {
namespace {

constexpr int kReaders = 4;

int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// sqlite3_errmsg() describes the connection's latest call, so call this before anything else uses
// `db`.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw StoreError(fmt::format("SQLite: {}: {}", what, db ? sqlite3_errmsg(db) : "out of memory"));
}

void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is SQLite's own allocation: it is copied before it is freed, and freed
        // before the throw.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw StoreError(fmt::format("SQLite: {}: {}", sql.substr(0, 40), text));
    }
}

// A prepared statement that is finalised with its scope. Values go in only as bound parameters.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
            fail(db, "prepare");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int i, const std::string& text) {
        sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, int64_t value) {
        sqlite3_bind_int64(stmt_, i, value);
        return *this;
    }
    // Empty text binds as NULL.
    Statement& bindOrNull(int i, const std::string& text) {
        if (text.empty())
            sqlite3_bind_null(stmt_, i);
        else
            bind(i, text);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or SQLITE_CONSTRAINT; anything else throws.
    int step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE || rc == SQLITE_CONSTRAINT) return rc;
        fail(db_, "step");
    }
    std::string text(int column) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    PlayerViewModel player() const { return {text(0), text(1), static_cast<int32_t>(integer(2))}; }
    // Ready for the next run; the outcome of the last one was already taken from step().
    void reset() { sqlite3_reset(stmt_); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// NOMUTEX leaves the locking to the caller: a connection must serve one thread at a time, which
// writeMutex_ and the leases see to. Only the writer may create the file, so it has to connect
// first.
sqlite3* connect(const std::string& path, bool writer) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (writer ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string error =
            fmt::format("SQLite: cannot open {}: {}", path, db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        throw StoreError(error);
    }
    // Waits up to 5 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    // step() compares with the plain codes: with extended ones a unique conflict would arrive as
    // 2067 instead of SQLITE_CONSTRAINT (19) and be thrown.
    sqlite3_extended_result_codes(db, 0);
    if (writer) {
        // WAL lets lookups run while a batch commits; FULL syncs the log at every commit.
        exec(db, "PRAGMA journal_mode=WAL");
        exec(db, "PRAGMA synchronous=FULL");
    }
    return db;
}

std::optional<PlayerViewModel> findIn(sqlite3* db, const std::string& deviceId) {
    Statement s(db, "SELECT device_id, nickname, score FROM players WHERE device_id = ?1");
    s.bind(1, deviceId);
    if (s.step() == SQLITE_ROW) return s.player();
    return std::nullopt;
}

int64_t count(Statement& s) {
    s.step();
    return s.integer(0);
}

// A device with a secret must present it (?8); the secret of this update (?7) also counts, for
// an update applied again after its reply was lost. A player registered before secrets has none
// and takes the new one. A nickname kept as it was keeps its key, so two players whose names
// count as the same only since the key was widened keep them.
constexpr const char* kUpsert =
    "INSERT INTO players (device_id, nickname, nickname_key, score, reached_at, updated_at, row_id, "
    "secret_hash)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?5, ?6, ?7)"
    " ON CONFLICT (device_id) DO UPDATE SET"
    " nickname = excluded.nickname,"
    " nickname_key = CASE WHEN players.nickname = excluded.nickname THEN players.nickname_key"
    " ELSE excluded.nickname_key END,"
    " reached_at = CASE WHEN excluded.score > players.score THEN excluded.reached_at"
    " ELSE players.reached_at END,"
    " score = max(players.score, excluded.score), updated_at = excluded.updated_at,"
    " row_id = coalesce(players.row_id, excluded.row_id),"
    " secret_hash = coalesce(players.secret_hash, excluded.secret_hash)"
    " WHERE players.secret_hash IS NULL OR players.secret_hash = ?8 OR players.secret_hash = "
    "excluded.secret_hash"
    " RETURNING device_id, nickname, score, secret_hash";

class SqliteStore final : public Store {
public:
    // `path` is a file name or ":memory:" (then one connection serves everything).
    explicit SqliteStore(const std::string& path) {
        writer_ = connect(path, true);
        migrate();
        Statement scores(writer_, "SELECT score, count(*) FROM players GROUP BY score");
        while (scores.step() == SQLITE_ROW) counts_.add(scores.integer(0), scores.integer(1));
        if (path == ":memory:") return;
        for (int i = 0; i < kReaders; ++i) allReaders_.push_back(connect(path, false));
        readers_ = allReaders_;
    }

    ~SqliteStore() override {
        // Goes through allReaders_ because readers_ lacks the connections on loan. No lookup may
        // be running by now.
        for (sqlite3* db : allReaders_) sqlite3_close(db);
        sqlite3_close(writer_);
    }

    std::optional<PlayerViewModel> findPlayer(const std::string& deviceId) override {
        auto lease = reader();
        return findIn(lease.db, deviceId);
    }

    bool nicknameHeld(const std::string& nicknameKey) override {
        // Declared before the statement, so the statement is finalised first and the connection
        // goes back idle.
        auto lease = reader();
        Statement s(lease.db, "SELECT 1 FROM players WHERE nickname_key = ?1");
        s.bind(1, nicknameKey);
        return s.step() == SQLITE_ROW;
    }

    std::vector<RankedPlayer> top(int count) override {
        auto lease = reader();
        Statement s(lease.db, fmt::format("SELECT device_id, nickname, score, row_id FROM players{} LIMIT ?1",
                                          kRankOrder));
        s.bind(1, static_cast<int64_t>(count));
        std::vector<RankedPlayer> players;
        while (s.step() == SQLITE_ROW) players.push_back({s.player(), s.text(3)});
        return players;
    }

    std::optional<Standing> standing(const std::string& deviceId) override {
        auto lease = reader();
        Statement find(lease.db,
                       "SELECT device_id, nickname, score, reached_at FROM players WHERE device_id = ?1");
        find.bind(1, deviceId);
        if (find.step() != SQLITE_ROW) return std::nullopt;
        Standing standing{find.player()};
        // Those ahead: a higher score, or the same score reached earlier (the ranking's order).
        // The ties are few beside the players above, and the index walks only them.
        Statement tied(
            lease.db, "SELECT count(*) FROM players WHERE score = ?1 AND (reached_at, device_id) < (?2, ?3)");
        tied.bind(1, find.integer(2)).bind(2, find.integer(3)).bind(3, deviceId);
        int64_t sameAhead = count(tied);
        std::lock_guard lock(countsMutex_);
        standing.position = counts_.above(find.integer(2)) + sameAhead + 1;
        return standing;
    }

    int64_t playerCount() override {
        auto lease = reader();
        Statement s(lease.db, "SELECT count(*) FROM players");
        s.step();
        return s.integer(0);
    }

    void ping() override {
        auto lease = reader();
        Statement s(lease.db, "SELECT 1");
        s.step();
    }

    void probeWrite() override {
        std::lock_guard lock(writeMutex_);
        Statement s(writer_,
                    "INSERT INTO service_health (id, checked_at) VALUES (1, ?1)"
                    " ON CONFLICT (id) DO UPDATE SET checked_at = excluded.checked_at");
        if (s.bind(1, nowMicros()).step() != SQLITE_DONE) fail(writer_, "health check");
    }

    std::vector<UpdateOutcome> apply(const std::vector<PlayerUpdate>& updates) override {
        std::lock_guard lock(writeMutex_);
        std::vector<UpdateOutcome> outcomes;
        outcomes.reserve(updates.size());
        // The scores each stored update moved a player from (-1: a new player) and to, for the
        // counts once the batch is durable.
        std::vector<std::pair<int64_t, int64_t>> moves;
        exec(writer_, "BEGIN IMMEDIATE");
        try {
            Statement upsert(writer_, kUpsert);
            Statement previous(writer_, "SELECT score FROM players WHERE device_id = ?1");
            for (const PlayerUpdate& u : updates) {
                int64_t from =
                    previous.bind(1, u.player.DeviceId).step() == SQLITE_ROW ? previous.integer(0) : -1;
                previous.reset();
                upsert.bind(1, u.player.DeviceId).bind(2, u.player.Nickname).bind(3, u.nicknameKey);
                upsert.bind(4, static_cast<int64_t>(u.player.Score)).bind(5, u.receivedAt);
                upsert.bind(6, u.newRowId).bind(7, u.newSecretHash).bindOrNull(8, u.presentedHash);
                UpdateOutcome outcome;
                // A unique-index conflict can only come from the nickname (the device's own row is
                // updated in place): the statement is undone, the rest of the batch goes on. No
                // row back means the device has a secret and this update did not carry it.
                int rc = upsert.step();
                if (rc == SQLITE_ROW) {
                    outcome.stored = upsert.player();
                    outcome.secretIssued = upsert.text(3) == u.newSecretHash;
                    moves.emplace_back(from, upsert.integer(2));
                } else {
                    outcome.result =
                        rc == SQLITE_CONSTRAINT ? UpdateOutcome::NicknameTaken : UpdateOutcome::SecretRefused;
                }
                upsert.reset();
                if (outcome.result != UpdateOutcome::Stored)
                    outcome.stored = findIn(writer_, u.player.DeviceId);
                outcomes.push_back(std::move(outcome));
            }
            exec(writer_, "COMMIT");
        } catch (...) {
            sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        std::lock_guard countsLock(countsMutex_);
        for (auto [from, to] : moves) {
            if (from >= 0) counts_.add(from, -1);
            counts_.add(to, 1);
        }
        return outcomes;
    }

    int writerCount() const override { return 1; }
    size_t maxBatch() const override { return 256; }

    // Sleeps for the timeout and has no change to report. interrupted_ is never cleared, so after
    // interrupt() each call returns at once.
    bool waitForChange(std::chrono::milliseconds timeout) override {
        std::unique_lock lock(waitMutex_);
        waitWake_.wait_for(lock, timeout, [&] { return interrupted_; });
        return false;
    }

    void interrupt() override {
        std::lock_guard lock(waitMutex_);
        interrupted_ = true;
        waitWake_.notify_all();
    }

private:
    // A connection on loan, given back by the destructor. reader() builds it directly in the
    // caller's variable; a second copy would put the same connection back twice. For ":memory:" it
    // holds writeMutex_ instead and returns nothing to the pool.
    struct Lease {
        SqliteStore* store;
        sqlite3* db;
        std::unique_lock<std::mutex> memoryLock;  // ":memory:": the one connection is the writer's
        ~Lease() {
            if (memoryLock.owns_lock()) return;
            std::lock_guard lock(store->readMutex_);
            store->readers_.push_back(db);
            store->readFree_.notify_one();
        }
    };

    Lease reader() {
        // allReaders_ is fixed once the constructor ends, so it needs no lock. In memory a lookup
        // holds writeMutex_, which is not recursive: code that already holds it, such as apply(),
        // must use writer_ directly.
        if (allReaders_.empty()) return Lease{this, writer_, std::unique_lock(writeMutex_)};
        std::unique_lock lock(readMutex_);
        readFree_.wait(lock, [&] { return !readers_.empty(); });
        sqlite3* db = readers_.back();
        readers_.pop_back();
        return Lease{this, db, {}};
    }

    void migrate() {
        std::lock_guard lock(writeMutex_);
        exec(writer_, "BEGIN IMMEDIATE");
        try {
            exec(writer_, std::string(kMigrationsTable));
            Statement current(writer_, "SELECT coalesce(max(version), 0) FROM schema_migrations");
            current.step();
            int64_t version = current.integer(0);
            for (int64_t v = version + 1; v <= static_cast<int64_t>(std::size(kMigrations)); ++v) {
                exec(writer_, std::string(kMigrations[v - 1]));
                if (v == kBackfillAfter) backfill();
                Statement record(writer_,
                                 "INSERT INTO schema_migrations (version, applied_at) VALUES (?1, ?2)");
                record.bind(1, v).bind(2, nowMicros()).step();
            }
            exec(writer_, "COMMIT");
        } catch (...) {
            sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    void backfill() {
        std::vector<StoredName> players;
        Statement all(writer_,
                      "SELECT device_id, nickname, nickname_key FROM players ORDER BY reached_at, device_id");
        while (all.step() == SQLITE_ROW) players.push_back({all.text(0), all.text(1), all.text(2)});
        Statement update(writer_, "UPDATE players SET row_id = ?1, nickname_key = ?2 WHERE device_id = ?3");
        for (const Backfill& b : backfillPlan(players)) {
            if (update.bind(1, b.rowId).bind(2, b.nicknameKey).bind(3, b.deviceId).step() != SQLITE_DONE)
                fail(writer_, "backfill");
            update.reset();
        }
    }

    std::mutex writeMutex_;
    sqlite3* writer_ = nullptr;

    std::mutex countsMutex_;
    ScoreCounts counts_;  // of every committed player

    std::mutex readMutex_;
    std::condition_variable readFree_;
    std::vector<sqlite3*> readers_;  // idle read connections
    std::vector<sqlite3*> allReaders_;

    std::mutex waitMutex_;
    std::condition_variable waitWake_;
    bool interrupted_ = false;
};

}  // namespace

std::unique_ptr<Store> Store::openSqlite(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

}  // namespace ferlow::rankings
