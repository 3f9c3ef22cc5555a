#pragma once
// The rankings service without its transport: one request in, one reply out. It holds every rule
// of the ranking (nicknames, scores, the best-first order, bad requests, the rate limit), the
// in-memory ranking that GetRankings answers from, and the writer threads that group concurrent
// updates into few durable commits. The HTTPS front (RankingsServer) and the fuzz target call
// handle() from any number of threads.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/Metrics.hpp"
#include "server/RateLimiter.hpp"
#include "server/Store.hpp"

namespace ferlow::rankings {

// The highest total the levels can award: per world, twelve levels at (i × 100 + 100) × 4 + 100
// for i = 0..11 and two bonus levels weighted 12 and 13 on the same rule.
constexpr int32_t kMaxScore = 86800;
constexpr size_t kMaxDeviceIdLength = 128;
constexpr size_t kMaxBodyBytes = 4096;

struct ServiceSettings {
    int top = 100;              // players in GetRankings
    double ratePerSecond = 20;  // per client address; 0: no limit
    double burst = 60;
};

struct Request {
    std::string method;  // "GET", "POST", ...
    std::string path;    // without the query
    std::multimap<std::string, std::string> params;
    std::string body;
    std::string client;  // the peer's address, for the rate limit
};

struct Reply {
    int httpStatus = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    // For the request log line.
    Operation operation = Operation::Other;
    int status = 200;        // the record's "Status" (or the HTTP status where there is no record)
    std::string deviceHash;  // shortHash() of the device the request named, if any
};

class RankingsService {
public:
    // Reads the ranking once; throws StoreError when the store cannot answer.
    RankingsService(std::unique_ptr<Store> store, ServiceSettings settings);
    ~RankingsService();
    RankingsService(const RankingsService&) = delete;
    RankingsService& operator=(const RankingsService&) = delete;

    Reply handle(const Request& request);

    // A reply of only a status and a short message, for errors the transport finds itself.
    static Reply errorReply(int httpStatus, std::string message);

    Metrics& metrics() { return metrics_; }

private:
    struct Pending {
        PlayerUpdate update;
        std::promise<UpdateOutcome> done;
    };

    Reply dispatch(Operation op, const Request& request);
    Reply getPlayer(const Request& request);
    Reply validateNickname(const Request& request);
    Reply getRankings();
    Reply updatePlayer(const Request& request);
    Reply health();
    Reply metricsPage();

    void writerLoop();
    void refresherLoop();
    // Makes sure the ranking shows every commit counted up to `generation`.
    void refreshAtLeast(uint64_t generation);
    void publish(const std::vector<PlayerViewModel>& players);

    std::unique_ptr<Store> store_;
    ServiceSettings settings_;
    Metrics metrics_;
    RateLimiter limiter_;

    std::mutex snapshotMutex_;
    std::shared_ptr<const std::string> rankingsBody_;  // the whole GetRankings reply, ready to send

    std::atomic<uint64_t> committed_{0};
    std::mutex refreshMutex_;
    uint64_t loadedUpTo_ = 0;

    std::mutex queueMutex_;
    std::condition_variable queueWake_;
    std::deque<std::unique_ptr<Pending>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> writers_;
    std::thread refresher_;
};

}  // namespace ferlow::rankings
