// The ranking in one SQLite file: WAL journal so readers never wait for the writer, a full sync
// at every commit so an answered update survives a power cut, one writer connection that commits
// a whole batch of updates in one transaction (one sync for many players), and a few read
// connections for lookups.
#include <fmt/format.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "server/Schema.hpp"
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
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go away before step().
        // Parameters count from 1, columns from 0.
        sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, int64_t value) {
        sqlite3_bind_int64(stmt_, i, value);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or SQLITE_CONSTRAINT; anything else throws.
    int step() {
        int rc = sqlite3_step(stmt_);
        // A constraint conflict is an answer, not a failure: apply() reads it as a nickname
        // already held.
        if (rc == SQLITE_ROW || rc == SQLITE_DONE || rc == SQLITE_CONSTRAINT) return rc;
        fail(db_, "step");
    }
    std::string text(int column) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    // Relies on the column order device_id, nickname, score, which the queries in findIn(), top()
    // and apply() share.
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

class SqliteStore final : public Store {
public:
    // `path` is a file name or ":memory:" (then one connection serves everything).
    explicit SqliteStore(const std::string& path) {
        writer_ = connect(path, true);
        // Runs before the readers connect, so they find the file created and its tables in place.
        migrate();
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

    std::vector<PlayerViewModel> top(int count) override {
        auto lease = reader();
        Statement s(lease.db,
                    fmt::format("SELECT device_id, nickname, score FROM players{} LIMIT ?1", kRankOrder));
        s.bind(1, static_cast<int64_t>(count));
        std::vector<PlayerViewModel> players;
        while (s.step() == SQLITE_ROW) players.push_back(s.player());
        return players;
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

    std::vector<UpdateOutcome> apply(const std::vector<PlayerUpdate>& updates) override {
        std::lock_guard lock(writeMutex_);
        std::vector<UpdateOutcome> outcomes;
        outcomes.reserve(updates.size());
        // Takes the write lock at once, so a wait for another process happens here and not in the
        // middle of the batch.
        exec(writer_, "BEGIN IMMEDIATE");
        try {
            // The right-hand sides see the row as it was before the update. With 50 stored as
            // reached at 100, a score of 40 at 200 leaves both and sets only updated_at and the
            // nickname; 70 at 300 stores 70, reached at 300. An equal score keeps the earlier
            // time.
            Statement upsert(
                writer_,
                "INSERT INTO players (device_id, nickname, nickname_key, score, reached_at, updated_at)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?5)"
                " ON CONFLICT (device_id) DO UPDATE SET"
                " nickname = excluded.nickname, nickname_key = excluded.nickname_key,"
                " reached_at = CASE WHEN excluded.score > players.score THEN excluded.reached_at"
                " ELSE players.reached_at END,"
                " score = max(players.score, excluded.score), updated_at = excluded.updated_at"
                " RETURNING device_id, nickname, score");
            for (const PlayerUpdate& u : updates) {
                upsert.bind(1, u.player.DeviceId).bind(2, u.player.Nickname).bind(3, u.nicknameKey);
                upsert.bind(4, static_cast<int64_t>(u.player.Score)).bind(5, u.receivedAt);
                UpdateOutcome outcome;
                // A unique-index conflict can only come from the nickname (the device's own row is
                // updated in place): the statement is undone, the rest of the batch goes on.
                if (upsert.step() == SQLITE_ROW) {
                    outcome.stored = upsert.player();
                } else {
                    outcome.nicknameTaken = true;
                }
                // Has to come before the next bind(): SQLite refuses new values on a statement
                // that is still running, and bind() does not look at the result.
                upsert.reset();
                // Read through writer_, so it includes changes made earlier in this batch; empty
                // when the device has no row yet.
                if (outcome.nicknameTaken) outcome.stored = findIn(writer_, u.player.DeviceId);
                outcomes.push_back(std::move(outcome));
            }
            exec(writer_, "COMMIT");
        } catch (...) {
            // Called directly, not through exec(), whose own throw would replace the error on its
            // way out.
            sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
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

    // All pending migrations and their records commit together, or none do. Version n is
    // kMigrations[n - 1]: with 1 recorded and 3 entries, entries 1 and 2 run as versions 2 and 3.
    // New entries may thus only be added at the end.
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

    std::mutex writeMutex_;
    sqlite3* writer_ = nullptr;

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
