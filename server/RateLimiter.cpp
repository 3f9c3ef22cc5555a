/*
 * Keeps a token count per client and tops it up only when that client is next seen, so no timer is
 * needed. Clients are hashed onto shards with separate locks.
 */
#include "server/RateLimiter.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ferlow::rankings {

// A burst below 1 would never let a bucket reach the whole token that admit() needs.
RateLimiter::RateLimiter(double rate, double burst, size_t maxClients)
    : rate_(rate), burst_(std::max(burst, 1.0)), maxPerShard_(std::max<size_t>(maxClients / kShards, 1)) {}

double RateLimiter::refilled(const Bucket& b, Clock::time_point now) const {
    double elapsed = std::chrono::duration<double>(now - b.at).count();
    return std::min(burst_, b.tokens + std::max(elapsed, 0.0) * rate_);
}

int RateLimiter::admit(const std::string& client, Clock::time_point now) {
    if (rate_ <= 0) return 0;
    Shard& shard = shards_[std::hash<std::string>{}(client) % kShards];
    std::lock_guard lock(shard.mutex);
    auto it = shard.buckets.find(client);
    if (it == shard.buckets.end()) {
        // If no bucket has refilled, an arbitrary one goes, and that client restarts with a full
        // burst.
        if (shard.buckets.size() >= maxPerShard_) {
            std::erase_if(shard.buckets,
                          [&](const auto& entry) { return refilled(entry.second, now) >= burst_; });
            if (shard.buckets.size() >= maxPerShard_) shard.buckets.erase(shard.buckets.begin());
        }
        it = shard.buckets.emplace(client, Bucket{burst_, now}).first;
    }
    Bucket& b = it->second;
    b.tokens = refilled(b, now);
    b.at = now;
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return 0;
    }
    // With 0.5 tokens at 0.2 a second, 0.5 / 0.2 = 2.5 becomes 3.
    return std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / rate_)));
}

}  // namespace ferlow::rankings
