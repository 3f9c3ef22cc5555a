/*
 * Tallies requests and connections in atomics and prints them as Prometheus text. record() adds
 * each request to one status slot, one latency bucket and a running time total, and render() reads
 * these back. Nothing locks, so a render during traffic may combine counts from slightly different
 * moments.
 */
#include "server/Metrics.hpp"

#include <fmt/format.h>

namespace ferlow::rankings {

const char* operationName(Operation op) {
    // Indexed by the enum's value, so the order must follow Operation; Count has no name here.
    static constexpr const char* names[] = {"GetPlayer", "ValidateNickname", "GetRankings", "UpdatePlayer",
                                            "healthz",   "metrics",          "other"};
    return names[static_cast<size_t>(op)];
}

void Metrics::record(Operation op, int status, double seconds) {
    size_t o = static_cast<size_t>(op), s = 0;
    while (s + 1 < kStatuses.size() && kStatuses[s] != status) ++s;  // the last slot counts the rest
    requests_[o][s].fetch_add(1, std::memory_order_relaxed);
    // Bounds are inclusive, as Prometheus's le requires: 0.005 s lands in slot 3 and 0.006 s in
    // slot 4, while 3 s passes every bound into the extra slot at the end.
    size_t b = 0;
    while (b < kBuckets.size() && seconds > kBuckets[b]) ++b;
    buckets_[o][b].fetch_add(1, std::memory_order_relaxed);
    // Kept as whole microseconds so the sum is an integer add: 0.25 s adds 250000, and anything
    // under a microsecond adds nothing.
    microsTotal_[o].fetch_add(static_cast<uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

std::string Metrics::render(int64_t playersStored) const {
    std::string out =
        "# HELP ferlow_requests_total Requests answered, by operation and status.\n"
        "# TYPE ferlow_requests_total counter\n";
    for (size_t o = 0; o < kOps; ++o)
        for (size_t s = 0; s < kStatuses.size(); ++s) {
            uint64_t n = requests_[o][s].load(std::memory_order_relaxed);
            // A pair of operation and status gets a line only once it has been counted.
            if (n == 0) continue;
            std::string status = kStatuses[s] ? std::to_string(kStatuses[s]) : "other";
            out += fmt::format("ferlow_requests_total{{operation=\"{}\",status=\"{}\"}} {}\n",
                               operationName(static_cast<Operation>(o)), status, n);
        }
    out +=
        "# HELP ferlow_request_duration_seconds Time from a request's arrival to its answer.\n"
        "# TYPE ferlow_request_duration_seconds histogram\n";
    for (size_t o = 0; o < kOps; ++o) {
        const char* name = operationName(static_cast<Operation>(o));
        // Slots hold separate counts but the format wants running totals: slots of 2, 3 and 1
        // print as 2, 5 and 6.
        uint64_t cumulative = 0;
        for (size_t b = 0; b <= kBuckets.size(); ++b) {
            cumulative += buckets_[o][b].load(std::memory_order_relaxed);
            std::string le = b < kBuckets.size() ? fmt::format("{}", kBuckets[b]) : "+Inf";
            out += fmt::format("ferlow_request_duration_seconds_bucket{{operation=\"{}\",le=\"{}\"}} {}\n",
                               name, le, cumulative);
        }
        out += fmt::format("ferlow_request_duration_seconds_sum{{operation=\"{}\"}} {}\n", name,
                           static_cast<double>(microsTotal_[o].load(std::memory_order_relaxed)) / 1e6);
        // Reusing the running total keeps the count equal to the +Inf bucket even if requests are
        // recorded meanwhile.
        out +=
            fmt::format("ferlow_request_duration_seconds_count{{operation=\"{}\"}} {}\n", name, cumulative);
    }
    out += fmt::format(
        "# HELP ferlow_players_stored Players in the ranking's database.\n"
        "# TYPE ferlow_players_stored gauge\n"
        "ferlow_players_stored {}\n"
        "# HELP ferlow_connections_open Client connections open now.\n"
        "# TYPE ferlow_connections_open gauge\n"
        "ferlow_connections_open {}\n"
        "# HELP ferlow_connections_refused_total Connections closed at once: their address held its "
        "share (per_client) or the service held all it may (total).\n"
        "# TYPE ferlow_connections_refused_total counter\n"
        "ferlow_connections_refused_total{{reason=\"per_client\"}} {}\n"
        "ferlow_connections_refused_total{{reason=\"total\"}} {}\n",
        playersStored, open_.load(std::memory_order_relaxed),
        refused_[static_cast<size_t>(Refusal::PerClient)].load(std::memory_order_relaxed),
        refused_[static_cast<size_t>(Refusal::Total)].load(std::memory_order_relaxed));
    return out;
}

}  // namespace ferlow::rankings
