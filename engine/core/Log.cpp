/*
 * Sends each log line first to the attached captures and then, if the switch or the forced level
 * lets it through, to stderr. The switches are atomics, while one mutex guards both the capture
 * list and the output. Each capture has its own mutex for its lines, taken after the list's mutex
 * when a line is recorded.
 */
#include "engine/core/Log.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {
namespace {

std::atomic<bool> gEnabled{true};
std::atomic<bool> gForced{false};
std::atomic<int> gForcedLevel{static_cast<int>(LogLevel::Off)};
std::mutex gSinkMutex;
// Not owned: each capture adds itself when constructed and takes itself out when destroyed.
std::vector<LogCapture*> gCaptures;

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        default:
            return "";
    }
}

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    {
        // Held only while recording and taken again for the output, so the level check runs
        // without it.
        std::lock_guard lock(gSinkMutex);
        for (auto* capture : gCaptures) capture->record(level, text);
    }
    // Once a level is forced, gEnabled no longer counts. Forcing Warning (1) lets Warning and
    // Error through; forcing Off (3) stops all three, since Error is only 2.
    bool out = gForced ? static_cast<int>(level) >= gForcedLevel.load() : gEnabled.load();
    if (out) {
        std::lock_guard lock(gSinkMutex);
        // The length is passed explicitly because a string_view need not end in a zero byte.
        std::fprintf(stderr, "[%s] %.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    }
}

bool Log::assertThat(bool condition, std::string_view message) {
    if (!condition) errorf("Assertion failed: {}", message);
    return condition;
}

void Log::setEnabled(bool enabled) {
    gEnabled = enabled;
}
bool Log::enabled() {
    // True for any forced level except Off, even when that level filters out the information
    // lines.
    return gForced ? gForcedLevel.load() != static_cast<int>(LogLevel::Off) : gEnabled.load();
}
void Log::forceLevel(LogLevel level) {
    // The level is stored before the flag, so a thread that sees the flag set does not read the
    // initial Off.
    gForcedLevel = static_cast<int>(level);
    gForced = true;
}

// Matches the lower-case names exactly; out is left untouched when nothing matches.
bool Log::parseLevel(std::string_view name, LogLevel& out) {
    static const std::pair<std::string_view, LogLevel> names[] = {{"info", LogLevel::Info},
                                                                  {"warning", LogLevel::Warning},
                                                                  {"error", LogLevel::Error},
                                                                  {"off", LogLevel::Off}};
    for (const auto& [n, l] : names)
        if (n == name) {
            out = l;
            return true;
        }
    return false;
}

LogCapture::LogCapture() {
    std::lock_guard lock(gSinkMutex);
    gCaptures.push_back(this);
}

LogCapture::~LogCapture() {
    // write() records under this same lock, so once the removal is done no thread can still reach
    // this capture.
    std::lock_guard lock(gSinkMutex);
    gCaptures.erase(std::remove(gCaptures.begin(), gCaptures.end(), this), gCaptures.end());
}

void LogCapture::record(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

// Returns a copy, so the caller can go through it while other threads keep logging.
std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::texts(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool LogCapture::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

bool LogCapture::containsSubstring(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
