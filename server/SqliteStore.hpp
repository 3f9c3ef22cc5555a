#pragma once
// The ranking in one SQLite file: WAL journal so readers never wait for the writer, a full sync
// at every commit so an answered update survives a power cut, one writer connection that commits
// a whole batch of updates in one transaction (one sync for many players), and a few read
// connections for lookups.
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "server/Store.hpp"

namespace ferlow::rankings {

class SqliteStore : public Store {
public:
    // `path` is a file name or ":memory:" (then one connection serves everything).
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;

    std::optional<PlayerViewModel> findPlayer(const std::string& deviceId) override;
    bool nicknameHeld(const std::string& nicknameKey) override;
    std::vector<PlayerViewModel> top(int count) override;
    int64_t playerCount() override;
    void ping() override;
    std::vector<UpdateOutcome> apply(const std::vector<PlayerUpdate>& updates) override;
    int writerCount() const override { return 1; }
    size_t maxBatch() const override { return 256; }
    bool waitForChange(std::chrono::milliseconds timeout) override;
    void interrupt() override;

private:
    struct Lease;
    Lease reader();
    void migrate();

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

}  // namespace ferlow::rankings
