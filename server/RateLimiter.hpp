#pragma once
// A token bucket per client address: `rate` requests a second on average, `burst` at once. The
// table is bounded, so a flood of addresses cannot grow it without end: a full bucket is the
// same as no bucket, and those are dropped first.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ferlow::rankings {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // A rate of 0 admits everything.
    RateLimiter(double rate, double burst, size_t maxClients = 65536);

    // 0 when the request may go ahead, else the whole seconds until the client has a token again.
    int admit(const std::string& client, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr size_t kShards = 16;

    double refilled(const Bucket& b, Clock::time_point now) const;

    double rate_, burst_;
    size_t maxPerShard_;
    Shard shards_[kShards];
};

}  // namespace ferlow::rankings
