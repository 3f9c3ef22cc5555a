/*
 * Turns one request into one reply: handle() matches the path to a route, checks method and rate,
 * and calls the method for that operation. Lookups read the store on the calling thread, while an
 * update is queued for a writer thread and the caller blocks on a future. The writer stores a
 * batch, reloads the top players, publishes them as ready-made JSON and then fulfils the futures.
 * GetRankings answers from that JSON alone, and a refresher thread reloads it to pick up changes
 * made elsewhere.
 */
#include "server/RankingsService.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

#include "server/NicknameRules.hpp"
#include "server/ServiceLog.hpp"
#include "wire/BackendRecords.hpp"

namespace ferlow::rankings {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUnavailable = "The ranking is not available right now; please try again later";

// Wall-clock time, unlike Clock: this value goes to the store with an update, and steady-clock
// readings cannot be compared across restarts or machines.
int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct Route {
    const char* path;
    Operation op;
    const char* method;
};

constexpr Route kRoutes[] = {
    {"/api/GetPlayer", Operation::GetPlayer, "GET"},
    {"/api/ValidateNickname", Operation::ValidateNickname, "GET"},
    {"/api/GetRankings", Operation::GetRankings, "GET"},
    {"/api/UpdatePlayer", Operation::UpdatePlayer, "POST"},
    {"/healthz", Operation::Health, "GET"},
    {"/metrics", Operation::Metrics, "GET"},
};

template <class Record>
Reply recordReply(const Record& record) {
    // httpStatus stays 200 here, so a taken nickname travels as HTTP 200 with Status 409 inside
    // the JSON; errorReply() sets both.
    Reply r;
    r.status = record.Status;
    r.body = BackendRecords::toJson(record);
    return r;
}

// The one value of a query parameter, or why there is none that can be used.
std::string singleParam(const Request& request, const std::string& name, std::string& value) {
    // An empty result means success, and only then is value set. A repeated parameter is refused
    // rather than picking one: deviceId=a&deviceId=b gives a 400.
    auto [first, last] = request.params.equal_range(name);
    if (first == last || first->second.empty()) return "The parameter \"" + name + "\" is missing";
    if (std::next(first) != last) return "The parameter \"" + name + "\" is given more than once";
    value = first->second;
    return {};
}

std::string deviceIdProblem(const std::string& id) {
    if (id.empty()) return "The device identifier is missing";
    if (id.size() > kMaxDeviceIdLength) return "The device identifier is too long";
    // Unsigned, so that UTF-8 bytes such as 0xC3 do not turn negative and fall below 0x20.
    for (unsigned char c : id)
        if (c < 0x20 || c == 0x7f) return "The device identifier has control characters";
    return {};
}

}  // namespace

Reply RankingsService::errorReply(int httpStatus, std::string message) {
    BaseResponse record;
    record.Status = httpStatus;
    record.Message = std::move(message);
    Reply r = recordReply(record);
    r.httpStatus = httpStatus;
    return r;
}

RankingsService::RankingsService(std::unique_ptr<Store> store, ServiceSettings settings)
    : store_(std::move(store)), settings_(settings), limiter_(settings.ratePerSecond, settings.burst) {
    // Comes before any thread starts: rankingsBody_ is then never null for getRankings(), and a
    // StoreError thrown here leaves no running thread behind.
    publish(store_->top(settings_.top));
    for (int i = 0; i < store_->writerCount(); ++i) writers_.emplace_back([this] { writerLoop(); });
    refresher_ = std::thread([this] { refresherLoop(); });
}

RankingsService::~RankingsService() {
    {
        // Set under the mutex so that a writer between testing its condition and going to sleep
        // cannot miss the wake-up. Writers still empty the queue before they return, so no caller
        // is left waiting on its future.
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueWake_.notify_all();
    store_->interrupt();
    for (auto& t : writers_) t.join();
    refresher_.join();
}

Reply RankingsService::handle(const Request& request) {
    auto start = Clock::now();
    Operation op = Operation::Other;
    const Route* route = nullptr;
    for (const Route& r : kRoutes)
        if (request.path == r.path) route = &r;
    Reply reply;
    // 404 and 405 replies are decided before the limiter is asked and cost no token; health checks
    // skip it too. A 405 is counted under its route's operation, a 404 under Other.
    if (!route) {
        reply = errorReply(404, "There is nothing at this address");
    } else if (op = route->op;
               request.method != route->method && !(request.method == "HEAD" && route->method[0] == 'G')) {
        reply = errorReply(405, std::string("This address answers only ") + route->method);
        reply.headers.emplace_back("Allow", route->method);
    } else if (int wait = op == Operation::Health ? 0 : limiter_.admit(request.client); wait > 0) {
        reply = errorReply(429, "Too many requests; please slow down");
        reply.headers.emplace_back("Retry-After", std::to_string(wait));
    } else {
        try {
            reply = dispatch(op, request);
        } catch (const StoreError& e) {
            ServiceLog::error("{}: {}", operationName(op), e.what());
            reply = errorReply(503, kUnavailable);
            reply.headers.emplace_back("Retry-After", "5");
        }
    }
    reply.operation = op;
    // Counts the record's status, so an update refused with 409 inside an HTTP 200 is recorded as
    // 409.
    metrics_.record(op, reply.status, std::chrono::duration<double>(Clock::now() - start).count());
    return reply;
}

Reply RankingsService::dispatch(Operation op, const Request& request) {
    switch (op) {
        case Operation::GetPlayer:
            return getPlayer(request);
        case Operation::ValidateNickname:
            return validateNickname(request);
        case Operation::GetRankings:
            return getRankings();
        case Operation::UpdatePlayer:
            return updatePlayer(request);
        case Operation::Health:
            return health();
        case Operation::Metrics:
            return metricsPage();
        default:
            return errorReply(404, "There is nothing at this address");
    }
}

Reply RankingsService::getPlayer(const Request& request) {
    std::string deviceId;
    if (auto problem = singleParam(request, "deviceId", deviceId); !problem.empty())
        return errorReply(400, problem);
    if (auto problem = deviceIdProblem(deviceId); !problem.empty()) return errorReply(400, problem);
    GetPlayerResponse record;
    record.Player = store_->findPlayer(deviceId);
    Reply r = recordReply(record);
    r.deviceHash = shortHash(deviceId);
    return r;
}

Reply RankingsService::validateNickname(const Request& request) {
    std::string nickname;
    if (auto problem = singleParam(request, "nickname", nickname); !problem.empty())
        return errorReply(400, problem);
    ValidateNicknameResponse record;
    // The rules run before the lookup, so a malformed name never reaches the store. A valid answer
    // reserves nothing: another device can take the name before the update, which is why
    // updatePlayer() also handles nicknameTaken.
    if (auto problem = nicknameProblem(nickname); !problem.empty()) {
        record.Message = problem;
    } else if (store_->nicknameHeld(nicknameKey(nickname))) {
        record.Message = "This nickname is already taken";
    } else {
        record.IsValid = true;
    }
    return recordReply(record);
}

Reply RankingsService::getRankings() {
    std::shared_ptr<const std::string> body;
    {
        // The lock covers only the pointer copy. The text is copied outside it, and the shared
        // pointer keeps the old text alive if publish() replaces it meanwhile.
        std::lock_guard lock(snapshotMutex_);
        body = rankingsBody_;
    }
    Reply r;
    r.body = *body;
    return r;
}

Reply RankingsService::updatePlayer(const Request& request) {
    if (request.body.size() > kMaxBodyBytes) return errorReply(413, "The request body is larger than 4 KiB");
    UpdatePlayerRequest body;
    if (auto problem = BackendRecords::read(request.body, body); !problem.empty())
        return errorReply(400, problem);
    const PlayerViewModel& player = body.Player;
    if (auto problem = deviceIdProblem(player.DeviceId); !problem.empty()) return errorReply(400, problem);

    UpdatePlayerResponse record;
    // A refusal also carries the player as now stored, so the client learns what still stands.
    auto refuse = [&](int status, std::string message) {
        record.Status = status;
        record.Message = std::move(message);
        record.Player = store_->findPlayer(player.DeviceId);
    };
    if (auto problem = nicknameProblem(player.Nickname); !problem.empty()) {
        refuse(409, problem);
    } else if (player.Score < 0 || player.Score > kMaxScore) {
        refuse(422, "A score is a whole number from 0 to 86800");
    } else {
        auto pending = std::make_unique<Pending>();
        pending->update = {player, nicknameKey(player.Nickname), nowMicros()};
        // Taken before the push: afterwards pending is null here, and a writer may already have
        // answered and destroyed the object.
        auto done = pending->done.get_future();
        {
            std::lock_guard lock(queueMutex_);
            queue_.push_back(std::move(pending));
        }
        queueWake_.notify_one();
        UpdateOutcome outcome = done.get();  // rethrows the store's error
        if (outcome.nicknameTaken) {
            record.Status = 409;
            record.Message = "This nickname is already taken";
        }
        record.Player = std::move(outcome.stored);
    }
    Reply r = recordReply(record);
    r.deviceHash = shortHash(player.DeviceId);
    return r;
}

Reply RankingsService::health() {
    store_->ping();
    Reply r;
    r.body = "ok\n";
    r.contentType = "text/plain";
    return r;
}

Reply RankingsService::metricsPage() {
    Reply r;
    r.body = metrics_.render(store_->playerCount());
    r.contentType = "text/plain; version=0.0.4";
    return r;
}

void RankingsService::writerLoop() {
    for (;;) {
        std::vector<std::unique_ptr<Pending>> batch;
        {
            std::unique_lock lock(queueMutex_);
            queueWake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing is left to answer
            // Takes what is waiting without holding out for a full batch. A lone update is stored
            // at once, while those arriving during a commit gather for the next one.
            while (!queue_.empty() && batch.size() < store_->maxBatch()) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        std::vector<PlayerUpdate> updates;
        for (const auto& p : batch) updates.push_back(p->update);
        try {
            std::vector<UpdateOutcome> outcomes = store_->apply(updates);
            // The ranking shows the change before anyone hears that it is stored, so a client
            // that updates and then asks for the ranking sees its own score.
            refreshAtLeast(committed_.fetch_add(1) + 1);
            for (size_t i = 0; i < batch.size(); ++i) batch[i]->done.set_value(std::move(outcomes[i]));
        } catch (const StoreError&) {
            // The batch fails as a whole: each waiting caller gets the same error, which handle()
            // turns into a 503.
            for (auto& p : batch) p->done.set_exception(std::current_exception());
        }
    }
}

// Lets concurrent writers share one read. If commits 7 and 8 are both counted when the first
// writer gets the lock, it loads up to 8 and the second returns at once. Holding the lock through
// the read also keeps an older result from being published over a newer one.
void RankingsService::refreshAtLeast(uint64_t generation) {
    std::lock_guard lock(refreshMutex_);
    if (loadedUpTo_ >= generation) return;
    // Read before the query: a commit counted while top() runs may be absent from its result and
    // must not be marked as loaded.
    uint64_t target = committed_.load();
    try {
        publish(store_->top(settings_.top));
        loadedUpTo_ = std::max(loadedUpTo_, target);
    } catch (const StoreError& e) {
        // Not passed on, because the updates are already stored and their callers must hear so.
        // loadedUpTo_ stays behind, so a later call tries again.
        ServiceLog::error("Refreshing the ranking: {}", e.what());
    }
}

void RankingsService::refresherLoop() {
    // Other processes writing the same database announce their changes (PostgreSQL); a read once
    // a second catches whatever such word missed.
    for (;;) {
        store_->waitForChange(std::chrono::seconds(1));
        {
            std::lock_guard lock(queueMutex_);
            if (stopping_) return;
        }
        // No count reaches this value, so the read always happens; commits by other processes do
        // not raise committed_.
        refreshAtLeast(std::numeric_limits<uint64_t>::max());
    }
}

void RankingsService::publish(const std::vector<PlayerViewModel>& players) {
    GetRankingsResponse record;
    record.Players = players;
    auto body = std::make_shared<const std::string>(BackendRecords::toJson(record));
    std::lock_guard lock(snapshotMutex_);
    rankingsBody_ = std::move(body);
}

}  // namespace ferlow::rankings
