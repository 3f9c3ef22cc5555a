#pragma once
// Counters for /metrics in the Prometheus text format: requests by operation and answered
// status, a latency histogram by operation, and the number of players stored.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace ferlow::rankings {

enum class Operation {
    GetPlayer,
    ValidateNickname,
    GetRankings,
    UpdatePlayer,
    Health,
    Metrics,
    Other,
    Count
};

const char* operationName(Operation op);

class Metrics {
public:
    void record(Operation op, int status, double seconds);
    std::string render(int64_t playersStored) const;

    // The network front's connections: how many are open, and those closed at once because one
    // address already held its share or the service held all it may.
    enum class Refusal { PerClient, Total, Count };
    void connectionOpened() { open_.fetch_add(1, std::memory_order_relaxed); }
    void connectionClosed() { open_.fetch_sub(1, std::memory_order_relaxed); }
    void connectionRefused(Refusal why) {
        refused_[static_cast<size_t>(why)].fetch_add(1, std::memory_order_relaxed);
    }

    static constexpr std::array<int, 13> kStatuses = {200, 400, 403, 404, 405, 409, 413,
                                                      422, 429, 431, 500, 503, 0};
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.002, 0.005, 0.01, 0.02,
                                                        0.05,   0.1,   0.2,   0.5,   1.0,  2.5};

private:
    static constexpr size_t kOps = static_cast<size_t>(Operation::Count);
    std::atomic<uint64_t> requests_[kOps][kStatuses.size()] = {};
    std::atomic<uint64_t> buckets_[kOps][kBuckets.size() + 1] = {};
    std::atomic<uint64_t> microsTotal_[kOps] = {};
    std::atomic<int64_t> open_{0};
    std::atomic<uint64_t> refused_[static_cast<size_t>(Refusal::Count)] = {};
};

}  // namespace ferlow::rankings
