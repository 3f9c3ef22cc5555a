#include "engine/analytics/Analytics.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// A line that an earlier run left unfinished (the power went mid-write) is cut off, so that the
// file holds whole lines only and the next event starts a line of its own.
void dropTornLastLine(int fd, const std::filesystem::path& path) {
    struct stat info {};
    char last = '\n';
    if (::fstat(fd, &info) != 0 || info.st_size == 0 || ::pread(fd, &last, 1, info.st_size - 1) != 1 ||
        last == '\n')
        return;
    std::string text(static_cast<size_t>(info.st_size), '\0');
    if (::pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) return;
    const size_t end = text.rfind('\n');
    const off_t keep = end == std::string::npos ? 0 : static_cast<off_t>(end + 1);
    if (::ftruncate(fd, keep) == 0)
        Log::warningf("Analytics: dropped the unfinished last line of {}", path.string());
}

// Appends the whole line or nothing: a write cut short (a full disk, a file size limit) is taken
// back. Returns 0 or the error number.
int appendLine(const std::filesystem::path& path, const std::string& line) {
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    dropTornLastLine(fd, path);
    int error = 0;
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (error != 0 && done > 0) {
        const off_t end = ::lseek(fd, 0, SEEK_END);
        if (end >= static_cast<off_t>(done)) (void)::ftruncate(fd, end - static_cast<off_t>(done));
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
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
    std::lock_guard lock(gMutex);
    for (AnalyticsCapture* capture : gCaptures) capture->record(event);
    if (!gInitialized) return;
    const std::filesystem::path path = filePath();
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::string line = event.toJsonLine() + '\n';
    rotateIfFull(path, line.size());
    if (int error = appendLine(path, line); error != 0) {
        if (!gWriteFailed) Log::errorf("Analytics: cannot write {}: {}", path.string(), std::strerror(error));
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
