#pragma once
// The ranking in PostgreSQL, for several service processes behind one load balancer: each update
// is one statement committed on its own (PostgreSQL groups the log flushes of concurrent commits),
// a unique index keeps nicknames apart across processes, and changes are announced with NOTIFY
// so each process refreshes its ranking within moments.
#include <libpq-fe.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "server/Store.hpp"

namespace ferlow::rankings {

class PostgresStore : public Store {
public:
    explicit PostgresStore(const std::string& url);
    ~PostgresStore() override;

    std::optional<PlayerViewModel> findPlayer(const std::string& deviceId) override;
    bool nicknameHeld(const std::string& nicknameKey) override;
    std::vector<PlayerViewModel> top(int count) override;
    int64_t playerCount() override;
    void ping() override;
    std::vector<UpdateOutcome> apply(const std::vector<PlayerUpdate>& updates) override;
    int writerCount() const override { return kWriters; }
    size_t maxBatch() const override { return 1; }
    bool waitForChange(std::chrono::milliseconds timeout) override;
    void interrupt() override;

private:
    static constexpr int kWriters = 16;
    static constexpr int kConnections = kWriters + 8;

    struct Lease;
    Lease connection();
    PGconn* connect();
    void migrate(PGconn* conn);
    void announce(PGconn* conn);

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

}  // namespace ferlow::rankings
