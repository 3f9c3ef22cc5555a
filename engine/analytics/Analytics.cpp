/*
 * Progression and design calls each build an event and pass it to one send path, which hands it to
 * the attached captures and then, once the client is initialised, appends it to the file as a JSON
 * line. One mutex guards the client's state and is held through the whole send, so lines from
 * different threads do not interleave and captures see events in file order. The path is worked
 * out again for every write, so the setting is asked each time.
 */
#include "engine/analytics/Analytics.hpp"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/analytics/AnalyticsCapture.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Settings.hpp"

namespace engine {
namespace {

std::mutex gMutex;  // the state below and the file
bool gInitialized = false;
bool gWriteFailed = false;  // one error line per failing file, not one per event
std::vector<AnalyticsCapture*> gCaptures;

// The file is rotated before it would pass this size; one older file is kept beside it.
constexpr std::uintmax_t kMaxFileBytes = 1024u * 1024u;

// Runs under gMutex; adding is the byte count of the line about to be written, line feed included.
// A size of 1,048,500 with 76 bytes more lands exactly on the limit and stays; 77 rotates. A
// missing file sets ec, and there is nothing to move. The rename replaces an earlier .1 file; if
// it fails, the caller still appends to the full file.
void rotateIfFull(const std::filesystem::path& path, std::size_t adding) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size + adding <= kMaxFileBytes) return;
    auto old = path;
    old += ".1";
    std::filesystem::rename(path, old, ec);
    if (ec) Log::errorf("Analytics: cannot rotate {}: {}", path.string(), ec.message());
}

}  // namespace

std::string_view Analytics::statusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "Start";
}

std::string AnalyticsEvent::toJsonLine() const {
    // Ordered keys: the line reads event first, as people grep for it.
    nlohmann::ordered_json j;
    if (kind == Kind::Progression) {
        j["event"] = "progression";
        j["status"] = std::string(Analytics::statusName(status));
        j["progression"] = progression;
        // An optional holding 0 counts as present, so a score of zero is still written.
        if (score) j["score"] = *score;
    } else {
        j["event"] = "design";
        j["id"] = id;
    }
    // Invalid UTF-8 in an id is replaced rather than thrown: analytics never stops the game.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Analytics::initialize() {
    std::lock_guard lock(gMutex);
    if (gInitialized) return;
    gInitialized = true;
    gWriteFailed = false;
}

bool Analytics::isInitialized() {
    std::lock_guard lock(gMutex);
    return gInitialized;
}

std::filesystem::path Analytics::filePath() {
    const std::filesystem::path configured = Settings::get("analyticsFile");
    if (configured.empty()) return Application::dataDir() / "analytics.jsonl";
    // A bare name goes beside the player's other data, not wherever the game was started from.
    return configured.is_absolute() ? configured : Application::dataDir() / configured;
}

void Analytics::progressionEvent(ProgressionStatus status, std::string_view progression01,
                                 std::string_view progression02) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Progression;
    e.status = status;
    e.progression = {std::string(progression01), std::string(progression02)};
    send(e);
}

void Analytics::progressionEvent(ProgressionStatus status, std::string_view progression01,
                                 std::string_view progression02, std::string_view progression03, int score) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Progression;
    e.status = status;
    e.progression = {std::string(progression01), std::string(progression02), std::string(progression03)};
    e.score = score;
    send(e);
}

void Analytics::designEvent(std::string_view eventId) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Design;
    e.id = std::string(eventId);
    send(e);
}

void Analytics::send(const AnalyticsEvent& event) {
    // The lock is not recursive: code reached from here, such as a capture's record, must not
    // send, attach or detach.
    std::lock_guard lock(gMutex);
    for (AnalyticsCapture* capture : gCaptures) capture->record(event);
    if (!gInitialized) return;
    const std::filesystem::path path = filePath();
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::string line = event.toJsonLine() + '\n';
    rotateIfFull(path, line.size());
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) {
        out << line;
        out.flush();
    }
    // Tested after the flush, so a failed open and a failed write both end here. A later success
    // clears the flag, and the next failure is logged again.
    if (!out) {
        if (!gWriteFailed) Log::errorf("Analytics: cannot write {}", path.string());
        gWriteFailed = true;
        return;
    }
    gWriteFailed = false;
}

void Analytics::reset() {
    // Attached captures stay in the list and go on receiving events.
    std::lock_guard lock(gMutex);
    gInitialized = false;
    gWriteFailed = false;
}

void Analytics::attach(AnalyticsCapture* capture) {
    std::lock_guard lock(gMutex);
    gCaptures.push_back(capture);
}

void Analytics::detach(AnalyticsCapture* capture) {
    // Taking the lock waits for a send in progress, so once this returns no send still uses the
    // pointer.
    std::lock_guard lock(gMutex);
    gCaptures.erase(std::remove(gCaptures.begin(), gCaptures.end(), capture), gCaptures.end());
}

}  // namespace engine
