#pragma once
// Where the ranking lives: SQLite on one machine, PostgreSQL when several service processes share
// one database. Both keep the same table and answer the same way; the service above them holds
// every rule that does not need the data.
//
// Every operation may be called from any thread. A failure of the database (not of the request)
// is thrown as StoreError; the service answers it as "temporarily unavailable".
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
    std::string nicknameKey;  // the nickname in lower case, unique across devices
    int64_t receivedAt = 0;   // microseconds since the epoch: when a raised score counts as reached
};

struct UpdateOutcome {
    bool nicknameTaken = false;             // another device holds the nickname: nothing changed
    std::optional<PlayerViewModel> stored;  // the device's record after the update (or as it was)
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
    virtual std::vector<PlayerViewModel> top(int count) = 0;
    virtual int64_t playerCount() = 0;
    virtual void ping() = 0;

    // Applies the updates, each on its own: a device keeps its best score and takes the new
    // nickname unless another device holds it. Returns one outcome per update, in order, once
    // every change is durable.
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

private:
    // The two kinds, each in a file of its own (SqliteStore.cpp, PostgresStore.cpp); they throw
    // StoreError when the database cannot be opened.
    static std::unique_ptr<Store> openSqlite(const std::string& path);
    static std::unique_ptr<Store> openPostgres(const std::string& url);
};

}  // namespace ferlow::rankings
