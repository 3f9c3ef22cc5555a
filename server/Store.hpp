#pragma once
// Where the ranking lives: SQLite on one machine, PostgreSQL when several service processes share
// one database. Both keep the same table and answer the same way; the service above them holds
// every rule that does not need the data.
//
// Every operation may be called from any thread. A failure of the database (not of the request)
// is thrown as StoreError; the service answers it as "temporarily unavailable". A store that
// cannot reach its database (PostgreSQL down) still opens: its operations throw until the
// database is back, and then work without help.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "wire/BackendRecords.hpp"

namespace ferlow::rankings {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One UpdatePlayer as the store applies it: the nickname's form and the score's range have been
// checked already.
struct PlayerUpdate {
    PlayerViewModel player;
    std::string nicknameKey;    // nicknameKey(): unique across devices
    int64_t receivedAt = 0;     // microseconds since the epoch: when a raised score counts as reached
    std::string presentedHash;  // DeviceSecret::hash of the secret the request carried; empty: none
    // Used only if the device has no secret yet (its first update, or its first since secrets):
    // the hash of a new secret, which the device is then given, and a row id for a new player.
    std::string newSecretHash;
    std::string newRowId;
};

struct UpdateOutcome {
    enum Result { Stored, NicknameTaken, SecretRefused };
    Result result = Stored;                 // NicknameTaken, SecretRefused: nothing changed
    bool secretIssued = false;              // the device now has the secret of newSecretHash
    std::optional<PlayerViewModel> stored;  // the device's record after the update (or as it was)
};

// A row of the ranking: the player, and the opaque id that the ranking shows for the device.
struct RankedPlayer {
    PlayerViewModel player;
    std::string rowId;
};

// A device's own place in the ranking.
struct Standing {
    PlayerViewModel player;
    int64_t position = 0;  // 1-based, in the order of top()
};

// A player as the backfill after a schema migration sees it, and what it gives the player.
struct StoredName {
    std::string deviceId, nickname, nicknameKey;
};
struct Backfill {
    std::string deviceId, rowId, nicknameKey;
};

class Store {
public:
    virtual ~Store() = default;

    // Opens "sqlite:PATH" (":memory:" for a private in-memory database) or a PostgreSQL URL
    // ("postgresql://…", "postgres://…"), and brings its schema up to date.
    static std::unique_ptr<Store> open(const std::string& url, std::string& error);

    virtual std::optional<PlayerViewModel> findPlayer(const std::string& deviceId) = 0;
    virtual bool nicknameHeld(const std::string& nicknameKey) = 0;
    // The best `count` players, best first; equal scores in the order they were reached.
    virtual std::vector<RankedPlayer> top(int count) = 0;
    // The device's record and position, or none when it is not registered.
    virtual std::optional<Standing> standing(const std::string& deviceId) = 0;
    virtual int64_t playerCount() = 0;
    // A read, to learn that the database answers.
    virtual void ping() = 0;
    // A durable write of nothing that matters, to learn that writes succeed again (a full disk).
    virtual void probeWrite() = 0;

    // Applies the updates, each on its own: a device that has a secret must present it; it keeps
    // its best score and takes the new nickname unless another device holds it. Returns one
    // outcome per update, in order, once every change is durable. Applying an update twice (a
    // retry after a lost reply) ends as applying it once.
    virtual std::vector<UpdateOutcome> apply(const std::vector<PlayerUpdate>& updates) = 0;
    // How the service should feed apply(): how many writer threads and how many updates at most
    // in one call (SQLite has one writer and commits a batch at once; PostgreSQL commits each
    // update on its own and lets several connections write side by side).
    virtual int writerCount() const = 0;
    virtual size_t maxBatch() const = 0;

    // Waits up to `timeout` for word that another process changed the ranking; false when none
    // came (a store that only this process writes never gets any).
    virtual bool waitForChange(std::chrono::milliseconds timeout) = 0;
    // Ends a waitForChange() in progress, for shutdown.
    virtual void interrupt() = 0;

    // What the backfill after migration kBackfillAfter does to the players it is given (in the
    // order they reached their scores): a row id for each, and the nickname key of today's
    // nicknameKey() unless another player already holds that key, so two players whose names
    // only now count as the same keep theirs. Never two players with one key, at any step.
    static std::vector<Backfill> backfillPlan(const std::vector<StoredName>& players);

private:
    // The two kinds, each in a file of its own (SqliteStore.cpp, PostgresStore.cpp); they throw
    // StoreError when the database cannot be opened.
    static std::unique_ptr<Store> openSqlite(const std::string& path);
    static std::unique_ptr<Store> openPostgres(const std::string& url);
};

}  // namespace ferlow::rankings
