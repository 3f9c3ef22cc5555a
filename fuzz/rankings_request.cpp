// The rankings service's request handling, without the network: the input is a method line, a
// target line (path and query) and a body. Whatever comes in, the service answers with a JSON
// record whose "Status" matches the HTTP status of an error, and a request it refuses changes
// nothing that is stored.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/RankingsService.hpp"
#include "server/ServiceLog.hpp"
#include "wire/BackendRecords.hpp"

namespace {

using namespace ferlow;

rankings::RankingsService& service() {
    static rankings::RankingsService* s = [] {
        rankings::ServiceLog::setLevel("off");
        std::string error;
        auto store = rankings::Store::open("sqlite::memory:", error);
        if (!store) std::abort();
        return new rankings::RankingsService(std::move(store), {.ratePerSecond = 0});
    }();
    return *s;
}

std::string_view line(std::string_view& rest) {
    auto end = rest.find('\n');
    std::string_view l = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return l;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    rankings::Request request;
    request.method = line(rest);
    std::string_view target = line(rest);
    request.body = rest;
    request.client = "fuzz";
    auto query = target.find('?');
    request.path = target.substr(0, query);
    for (std::string_view q = query == std::string_view::npos ? "" : target.substr(query + 1); !q.empty();) {
        auto amp = q.find('&');
        std::string_view pair = q.substr(0, amp);
        q = amp == std::string_view::npos ? std::string_view() : q.substr(amp + 1);
        auto eq = pair.find('=');
        request.params.emplace(pair.substr(0, eq), eq == std::string_view::npos ? "" : pair.substr(eq + 1));
    }

    rankings::Request ranking{"GET", "/api/GetRankings", {}, {}, "fuzz"};
    std::string before = service().handle(ranking).body;
    rankings::Reply reply = service().handle(request);
    if (request.path == "/healthz" || request.path == "/metrics") return 0;
    GetPlayerResponse record;
    if (!BackendRecords::read(reply.body, record).empty()) std::abort();
    if (reply.httpStatus != 200 && record.Status != reply.httpStatus) std::abort();
    if (reply.status != 200 && service().handle(ranking).body != before) std::abort();
    return 0;
}
