#pragma once
// The rankings service without its transport: one request in, one reply out. It holds every rule
// of the ranking (nicknames, scores, the best-first order, device secrets, bad requests, the rate
// limit), the in-memory ranking that GetRankings answers from, and the writer threads that group
// concurrent updates into few durable commits. The HTTPS front (RankingsServer) and the fuzz
// target call handle() from any number of threads.
//
// While the database cannot be reached (at start or later) every call that needs it answers 503
// with Retry-After; a refresher thread keeps trying, backing off, and the service recovers by
// itself when the database is back. No thread ever ends on an exception.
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

// A device's secret travels in the UpdatePlayer body ("Secret"), never in the address, so the
// front's request log cannot show it.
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
    // Reads the ranking once if the store answers; else GetRankings answers 503 until the
    // refresher has read it.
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

    // The ranking as last read: its rows, and the whole GetRankings reply for a request that
    // names no device, ready to send.
    struct Snapshot {
        std::vector<RankedPlayer> rows;
        std::string body;
    };

    Reply dispatch(Operation op, const Request& request);
    Reply getPlayer(const Request& request);
    Reply validateNickname(const Request& request);
    Reply getRankings(const Request& request);
    Reply updatePlayer(const Request& request);
    Reply health();
    Reply metricsPage();

    void writerLoop();
    void acknowledgerLoop();
    void refresherLoop();
    // Makes sure the ranking shows every commit counted up to `generation`; throws StoreError.
    void refreshAtLeast(uint64_t generation);
    void publish(std::vector<RankedPlayer> rows);
    std::shared_ptr<const Snapshot> snapshot();
    // One line for a failed request, at most one a second while failures go on.
    void logStoreError(Operation op, const std::string& what);
    void noteWrite(bool succeeded);
    // Waits up to `time` unless the service is stopping; false when it is.
    bool pause(std::chrono::milliseconds time);

    std::unique_ptr<Store> store_;
    ServiceSettings settings_;
    Metrics metrics_;
    RateLimiter limiter_;

    std::mutex snapshotMutex_;
    std::shared_ptr<const Snapshot> snapshot_;  // null until the ranking was read once

    std::mutex errorLogMutex_;
    std::chrono::steady_clock::time_point lastErrorLine_{};
    int unloggedErrors_ = 0;

    // Whether writes work: a failed update marks them failing, a later update or a health
    // check's probe write that succeeds marks them working again.
    std::mutex writeStateMutex_;
    bool writesFailing_ = false;
    std::chrono::steady_clock::time_point lastProbe_{};

    std::atomic<uint64_t> committed_{0};
    std::mutex refreshMutex_;
    uint64_t loadedUpTo_ = 0;

    // A batch whose commit is durable, waiting for the ranking to show it before its requests
    // hear so. The writers hand it on and take their next batch at once, so the ranking's read,
    // its reply's encoding and the waking of every request overlap the next commit instead of
    // delaying it.
    struct Committed {
        std::vector<std::unique_ptr<Pending>> batch;
        std::vector<UpdateOutcome> outcomes;
        uint64_t generation = 0;
    };

    std::mutex queueMutex_;
    std::condition_variable queueWake_;
    std::condition_variable stopWake_;  // the refresher's pauses
    std::deque<std::unique_ptr<Pending>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> writers_;
    std::thread refresher_;

    std::mutex committedMutex_;
    std::condition_variable committedWake_;
    std::deque<Committed> committedBatches_;
    bool writersDone_ = false;
    std::thread acknowledger_;
};

}  // namespace ferlow::rankings
