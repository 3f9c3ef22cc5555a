/*
 * Answers the rankings API from a ranking kept in memory and a database behind Store. handle()
 * finds the route, asks the rate limiter and calls one handler; a StoreError from it becomes a
 * 503. An update goes further: updatePlayer() queues it and blocks on a future, a writer thread
 * stores it in a batch, and the acknowledger thread rereads the ranking before it completes the
 * future. A refresher thread also rereads the ranking to pick up changes made elsewhere. Readers
 * share a Snapshot that publish() replaces whole and does not alter afterwards.
 */
#include "server/RankingsService.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

#include "server/DeviceSecret.hpp"
#include "server/NicknameRules.hpp"
#include "server/ServiceLog.hpp"
#include "wire/BackendRecords.hpp"

namespace ferlow::rankings {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUnavailable = "The ranking is not available right now; please try again later";
constexpr const char* kRetryAfter = "5";

// The refresher's pauses while the database cannot be reached: doubling from the first to the
// last, so an outage costs a few tries a second at first and one every few seconds after.
constexpr std::chrono::milliseconds kFirstRetry{100}, kLastRetry{5000};

// Wall-clock time, not the steady Clock used for intervals: the value is stored with an update,
// and a steady clock's readings mean nothing outside the machine's current run.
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

// Paths are compared whole, so a trailing slash gives 404. A route marked GET also answers HEAD;
// see handle().
constexpr Route kRoutes[] = {
    {"/api/GetPlayer", Operation::GetPlayer, "GET"},
    {"/api/ValidateNickname", Operation::ValidateNickname, "GET"},
    {"/api/GetRankings", Operation::GetRankings, "GET"},
    {"/api/UpdatePlayer", Operation::UpdatePlayer, "POST"},
    {"/healthz", Operation::Health, "GET"},
    {"/metrics", Operation::Metrics, "GET"},
};

// Sets only the status that goes with the record and leaves httpStatus at Reply's default. A
// refused update therefore says 409 in its body without changing the HTTP status; errorReply() is
// what sets both.
template <class Record>
Reply recordReply(const Record& record) {
    Reply r;
    r.status = record.Status;
    r.body = BackendRecords::toJson(record);
    return r;
}

// The one value of a query parameter, or why there is none that can be used.
std::string singleParam(const Request& request, const std::string& name, std::string& value) {
    // Both checks come before the assignment, so value is untouched when a problem is returned. A
    // parameter given twice is refused even if both values agree, rather than picking one.
    auto [first, last] = request.params.equal_range(name);
    if (first == last || first->second.empty()) return "The parameter \"" + name + "\" is missing";
    if (std::next(first) != last) return "The parameter \"" + name + "\" is given more than once";
    value = first->second;
    return {};
}

// The value of a parameter that may be left out (empty when it is).
std::string optionalParam(const Request& request, const std::string& name, std::string& value) {
    // Only a parameter that is absent altogether is optional: "deviceId=" with nothing after it
    // still goes to singleParam() and is refused as missing.
    if (request.params.count(name) == 0) return {};
    return singleParam(request, name, value);
}

// Returns an empty string when the identifier can be used. The length is counted in bytes, not
// characters.
std::string deviceIdProblem(const std::string& id) {
    if (id.empty()) return "The device identifier is missing";
    if (id.size() > kMaxDeviceIdLength) return "The device identifier is too long";
    // The bytes must be unsigned: where char is signed, a UTF-8 byte such as 0xC3 would read as
    // -61, fall below 0x20 and be refused as a control character.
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
    // A database that is down does not keep the service from starting: the snapshot stays null,
    // getRankings() and health() answer 503, and the refresher publishes the first ranking once a
    // read succeeds. The threads start only after this, so nothing else calls publish() meanwhile.
    try {
        publish(store_->top(settings_.top));
    } catch (const StoreError& e) {
        ServiceLog::error("Cannot read the ranking yet ({}); answering 503 until the database is back",
                          e.what());
    }
    for (int i = 0; i < store_->writerCount(); ++i) writers_.emplace_back([this] { writerLoop(); });
    acknowledger_ = std::thread([this] { acknowledgerLoop(); });
    refresher_ = std::thread([this] { refresherLoop(); });
}

RankingsService::~RankingsService() {
    {
        // The flag is set under the mutex the waiting threads test it with. Otherwise a thread
        // that had just found it false, but was not yet asleep, could miss the notification.
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueWake_.notify_all();
    stopWake_.notify_all();
    store_->interrupt();
    // The writers must be joined before writersDone_ is set: one still running could hand on
    // another batch after the acknowledger had seen an empty list and left, and its requests would
    // never get their outcomes.
    for (auto& t : writers_) t.join();
    {
        // The writers answered or handed on every update; what they handed on is answered next.
        std::lock_guard lock(committedMutex_);
        writersDone_ = true;
    }
    committedWake_.notify_all();
    acknowledger_.join();
    refresher_.join();
}

Reply RankingsService::handle(const Request& request) {
    auto start = Clock::now();
    Operation op = Operation::Other;
    const Route* route = nullptr;
    for (const Route& r : kRoutes)
        if (request.path == r.path) route = &r;
    Reply reply;
    // The second branch sets op before it tests the method, so a 405, 429 or 503 is counted under
    // its route, while an unknown path stays Operation::Other. The limiter is asked only once path
    // and method fit, and not for health checks, so a balancer's probes are not refused for their
    // rate.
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
            logStoreError(op, e.what());
            reply = errorReply(503, kUnavailable);
            reply.headers.emplace_back("Retry-After", kRetryAfter);
        }
    }
    reply.operation = op;
    // Records the reply's own status, not httpStatus, so an update refused with 409 in its body
    // counts as a 409.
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
            return getRankings(request);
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
    // The rules are checked first, which spares the database a lookup for a nickname that could
    // not be used anyway. A valid answer reserves nothing: another device may take the name before
    // the update arrives, and the store then reports NicknameTaken.
    ValidateNicknameResponse record;
    if (auto problem = nicknameProblem(nickname)) {
        record.Message = problem.message;
        record.Reason = problem.reason;
    } else if (store_->nicknameHeld(nicknameKey(nickname))) {
        record.Message = "This nickname is already taken";
        record.Reason = RefusalReason::Taken;
    } else {
        record.IsValid = true;
    }
    return recordReply(record);
}

Reply RankingsService::getRankings(const Request& request) {
    std::string deviceId;
    if (auto problem = optionalParam(request, "deviceId", deviceId); !problem.empty())
        return errorReply(400, problem);
    if (!deviceId.empty())
        if (auto problem = deviceIdProblem(deviceId); !problem.empty()) return errorReply(400, problem);
    std::shared_ptr<const Snapshot> ranking = snapshot();
    // Thrown rather than returned, so that handle() turns it into the same 503 with Retry-After as
    // a failed database read.
    if (!ranking) throw StoreError("the ranking has not been read yet");
    Reply r;
    // Without a device the answer is the same for everyone, so the text publish() prepared is
    // copied and nothing is serialized here.
    if (deviceId.empty()) {
        r.body = ranking->body;
        return r;
    }
    // The asking device's own row shows its identifier; everyone else's stays a row id.
    GetRankingsResponse record;
    record.Players.emplace();
    record.Players->reserve(ranking->rows.size());
    for (const RankedPlayer& row : ranking->rows) {
        PlayerViewModel shown = row.player;
        if (shown.DeviceId == deviceId) {
            // Copied while shown still holds the device's identifier. The position is taken before
            // the row is appended: for the third row two are already in the list, giving 2 + 1 =
            // 3.
            record.Player = shown;
            record.Position = static_cast<int32_t>(record.Players->size()) + 1;
        } else {
            shown.DeviceId = row.rowId;
        }
        record.Players->push_back(std::move(shown));
    }
    // Below the top, the database tells where the device stands.
    if (!record.Player)
        if (auto standing = store_->standing(deviceId)) {
            record.Player = standing->player;
            // The store counts in 64 bits and the record holds 32, so a larger position is capped
            // at INT32_MAX instead of wrapping to a wrong or negative one.
            record.Position = static_cast<int32_t>(std::min<int64_t>(standing->position, INT32_MAX));
        }
    r.status = record.Status;
    r.body = BackendRecords::toJson(record);
    r.deviceHash = shortHash(deviceId);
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
    // Turns the record into a refusal but does not return: the code after it still adds the stored
    // player, so the client learns what the database holds.
    auto refuse = [&](int status, std::string_view reason, std::string message) {
        record.Status = status;
        record.Reason = reason;
        record.Message = std::move(message);
    };
    if (auto problem = nicknameProblem(player.Nickname)) {
        refuse(409, problem.reason, problem.message);
        record.Player = store_->findPlayer(player.DeviceId);
    } else if (player.Score < 0 || player.Score > kMaxScore) {
        refuse(422, {}, "A score is a whole number from 0 to 86800");
        record.Player = store_->findPlayer(player.DeviceId);
    } else {
        // A secret for the device in case it has none yet; the store keeps only its hash.
        const std::string secret = DeviceSecret::make();
        // The secret is made for every update, but goes back to the client only if the store
        // reports secretIssued. An update that came without a secret passes an empty string, not
        // the hash of one.
        auto pending = std::make_unique<Pending>();
        pending->update = {player,
                           nicknameKey(player.Nickname),
                           nowMicros(),
                           body.Secret.empty() ? std::string() : DeviceSecret::hash(body.Secret),
                           DeviceSecret::hash(secret),
                           DeviceSecret::makeRowId()};
        // The future must be taken before the update is queued: from then on a writer owns the
        // Pending, and pending is null here.
        auto done = pending->done.get_future();
        {
            std::lock_guard lock(queueMutex_);
            queue_.push_back(std::move(pending));
        }
        queueWake_.notify_one();
        // Blocks this thread until the update is stored and the acknowledger has tried to refresh
        // the ranking, or until the batch fails.
        UpdateOutcome outcome = done.get();  // rethrows the store's error
        if (outcome.result == UpdateOutcome::NicknameTaken) {
            refuse(409, RefusalReason::Taken, "This nickname is already taken");
        } else if (outcome.result == UpdateOutcome::SecretRefused) {
            refuse(403, RefusalReason::Secret,
                   "This update does not carry the secret of the device it names");
        } else if (outcome.secretIssued) {
            record.Secret = secret;
        }
        record.Player = std::move(outcome.stored);
    }
    Reply r = recordReply(record);
    r.deviceHash = shortHash(player.DeviceId);
    return r;
}

Reply RankingsService::health() {
    // The details go to the log; the page tells only what is wrong.
    auto answer = [](int status, const char* text) {
        Reply r;
        r.httpStatus = r.status = status;
        r.body = text;
        r.contentType = "text/plain";
        if (status != 200) r.headers.emplace_back("Retry-After", kRetryAfter);
        return r;
    };
    try {
        store_->ping();
    } catch (const StoreError& e) {
        logStoreError(Operation::Health, e.what());
        return answer(503, "database unreachable\n");
    }
    if (!snapshot()) return answer(503, "ranking not read yet\n");
    // Guards writesFailing_ and lastProbe_, which the writers (through noteWrite()) and concurrent
    // health checks share.
    std::unique_lock lock(writeStateMutex_);
    if (writesFailing_ && Clock::now() - lastProbe_ >= std::chrono::seconds(1)) {
        // Updates failed last time: a write of our own tells whether they would work now (the
        // disk had room again), so a balancer that stopped sending updates here sees it return.
        lastProbe_ = Clock::now();
        // noteWrite() takes this same mutex, so it must be free before the probe; a slow probe
        // would also hold up the writers. lastProbe_ is set beforehand, so checks arriving
        // meanwhile do not probe too: after a probe at 10.0 s, one at 10.4 s just answers 503 and
        // one at 11.0 s probes again.
        lock.unlock();
        try {
            store_->probeWrite();
            noteWrite(true);
        } catch (const StoreError& e) {
            logStoreError(Operation::Health, e.what());
        }
        // Taken again because writesFailing_ is read below, and a writer may have changed it
        // during the probe. A failed probe leaves it as it was.
        lock.lock();
    }
    if (writesFailing_) return answer(503, "writes failing\n");
    return answer(200, "ok\n");
}

// Logs only when the state changes, so a long outage gives one line at its start and one at its
// end, however many batches fail between.
void RankingsService::noteWrite(bool succeeded) {
    std::lock_guard lock(writeStateMutex_);
    if (writesFailing_ == !succeeded) return;
    writesFailing_ = !succeeded;
    if (succeeded)
        ServiceLog::info("Writes to the database succeed again");
    else
        ServiceLog::error("Writes to the database fail; /healthz says so until one succeeds");
}

// Writes at most one line a second and counts the rest. Of 40 errors within one second the first
// is logged and 39 are counted; the next error after that second reports them. Until such an error
// comes, the count is kept and not logged.
void RankingsService::logStoreError(Operation op, const std::string& what) {
    std::lock_guard lock(errorLogMutex_);
    auto now = Clock::now();
    if (now - lastErrorLine_ < std::chrono::seconds(1)) {
        ++unloggedErrors_;
        return;
    }
    if (unloggedErrors_ > 0)
        ServiceLog::error("{}: {} (and {} more failed requests)", operationName(op), what, unloggedErrors_);
    else
        ServiceLog::error("{}: {}", operationName(op), what);
    lastErrorLine_ = now;
    unloggedErrors_ = 0;
}

Reply RankingsService::metricsPage() {
    Reply r;
    // The page is rendered before handle() records this request, so a scrape does not count
    // itself. A failing playerCount() makes the whole page a 503.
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
            // Takes what is waiting, up to the store's limit, without waiting for more: with ten
            // queued and a limit of four, the batches are 4, 4 and 2. The lock ends with this
            // block, so requests can queue while the database works.
            while (!queue_.empty() && batch.size() < store_->maxBatch()) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        std::vector<PlayerUpdate> updates;
        for (const auto& p : batch) updates.push_back(p->update);
        std::vector<UpdateOutcome> outcomes;
        try {
            // The outcomes must come back one for each update and in the same order, since the
            // acknowledger pairs them by index.
            outcomes = store_->apply(updates);
        } catch (...) {
            // Every waiting request hears of it (a StoreError answers 503); the thread goes on.
            noteWrite(false);
            for (auto& p : batch) p->done.set_exception(std::current_exception());
            continue;
        }
        noteWrite(true);
        {
            std::lock_guard lock(committedMutex_);
            // The generation is drawn only after apply() has returned, so whoever reads committed_
            // as 7 knows that batches 1 to 7 are already in the database. refreshAtLeast() relies
            // on this.
            committedBatches_.push_back({std::move(batch), std::move(outcomes), committed_.fetch_add(1) + 1});
        }
        committedWake_.notify_one();
    }
}

void RankingsService::acknowledgerLoop() {
    for (;;) {
        std::deque<Committed> ready;
        {
            std::unique_lock lock(committedMutex_);
            committedWake_.wait(lock, [&] { return writersDone_ || !committedBatches_.empty(); });
            if (committedBatches_.empty()) return;  // the writers are gone and every update answered
            // Takes every waiting batch at once and frees the lock, so writers can hand on more
            // while the ranking is read.
            ready.swap(committedBatches_);
        }
        // The ranking shows the change before anyone hears that it is stored, so a client that
        // updates and then asks for the ranking sees its own score. One read covers every batch
        // committed meanwhile. If it fails, the updates are stored all the same and the
        // refresher catches up.
        uint64_t newest = 0;
        for (const Committed& c : ready) newest = std::max(newest, c.generation);
        try {
            refreshAtLeast(newest);
        } catch (const StoreError&) {
        }
        for (Committed& c : ready)
            for (size_t i = 0; i < c.batch.size(); ++i) c.batch[i]->done.set_value(std::move(c.outcomes[i]));
    }
}

// Makes the published ranking cover at least the given generation, reading the database only if an
// earlier read does not already. The mutex is held through the read and publish(), so an older
// result cannot replace a newer one.
void RankingsService::refreshAtLeast(uint64_t generation) {
    std::lock_guard lock(refreshMutex_);
    if (loadedUpTo_ >= generation) return;
    // Must be read before top(): a batch committed during the read may be absent from the rows,
    // and counting it as loaded would skip the read it needs. If 7 is asked for and committed_ is
    // 9, one read serves 7, 8 and 9. If top() throws, loadedUpTo_ stays and the next call tries
    // again.
    uint64_t target = committed_.load();
    publish(store_->top(settings_.top));
    loadedUpTo_ = std::max(loadedUpTo_, target);
}

// Returns true once the whole time has passed and false as soon as the service stops. It waits on
// stopWake_, not queueWake_, because updatePlayer() wakes a single waiter, and that one must be a
// writer.
bool RankingsService::pause(std::chrono::milliseconds time) {
    std::unique_lock lock(queueMutex_);
    return !stopWake_.wait_for(lock, time, [&] { return stopping_; });
}

void RankingsService::refresherLoop() {
    // Other processes writing the same database announce their changes (PostgreSQL); a read once
    // a second catches whatever such word missed. While the database cannot be reached, the
    // tries back off, and the log says so once when it goes and once when it is back.
    std::chrono::milliseconds retry = kFirstRetry;
    bool down = false;
    for (;;) {
        std::string problem;
        try {
            store_->waitForChange(std::chrono::seconds(1));
            {
                std::lock_guard lock(queueMutex_);
                if (stopping_) return;
            }
            // No count of batches reaches this value, so the ranking is read on every pass. That
            // is needed because changes made by other processes do not raise committed_.
            refreshAtLeast(std::numeric_limits<uint64_t>::max());
        } catch (const std::exception& e) {
            problem = e.what();
        } catch (...) {
            problem = "unknown error";
        }
        if (problem.empty()) {
            if (down) ServiceLog::info("The database answers again; the ranking is read afresh");
            down = false;
            retry = kFirstRetry;
            continue;
        }
        if (!down)
            ServiceLog::error("Cannot refresh the ranking ({}); trying again, at most every {} s", problem,
                              kLastRetry.count() / 1000);
        down = true;
        if (!pause(retry)) return;
        // The pauses run 100, 200, 400, 800, 1600, 3200 and then 5000 ms, since 6400 is cut to the
        // limit. One successful pass starts them again at 100.
        retry = std::min(retry * 2, kLastRetry);
    }
}

// Hands out a share of the current ranking, so a request can go on reading its rows after
// publish() has put a newer one in place. Null until the first successful read.
std::shared_ptr<const RankingsService::Snapshot> RankingsService::snapshot() {
    std::lock_guard lock(snapshotMutex_);
    return snapshot_;
}

void RankingsService::publish(std::vector<RankedPlayer> rows) {
    // Without a device to answer for, every row shows its row id.
    GetRankingsResponse record;
    record.Players.emplace();
    record.Players->reserve(rows.size());
    for (const RankedPlayer& row : rows)
        record.Players->push_back({row.rowId, row.player.Nickname, row.player.Score});
    auto next = std::make_shared<Snapshot>();
    next->body = BackendRecords::toJson(record);
    // Moved only after the loop above has used them. These rows keep the real device identifiers,
    // which getRankings() needs to find the asking device; the prepared body holds row ids only.
    next->rows = std::move(rows);
    // Locked only now, with the text already built, so readers wait for a pointer to change and
    // not for the serialization.
    std::lock_guard lock(snapshotMutex_);
    snapshot_ = std::move(next);
}

}  // namespace ferlow::rankings
