#pragma once
// The game-analytics client. Events go to a local file, one JSON object per line:
//
//   {"event":"progression","status":"Start","progression":["world0","level5"]}
//   {"event":"progression","status":"Complete","progression":["world0","level5","stars4"],"score":9}
//   {"event":"design","id":"tutorial:start:roads"}
//
// The file is <data-dir>/analytics.jsonl unless the setting "analyticsFile" names another one
// (a relative name is taken inside the data folder).
// Nothing is written before initialize() (the splash starts the client, as the real SDK needs);
// every event sent is also handed to the live AnalyticsCapture objects, initialised or not, so
// tests can read what the game reported. Each line is appended at once, whole or not at all: a
// crash loses no event that was sent before it, a write cut short (a full disk) is taken back, and
// a last line that an earlier run left unfinished is cut off before the next one is added, so the
// file holds whole lines only. A file that cannot be written costs one error line, never the game.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnalyticsCapture;

enum class ProgressionStatus { Start, Complete, Fail };

// One event as sent, before it becomes a JSON line.
struct AnalyticsEvent {
    enum class Kind { Progression, Design };
    Kind kind = Kind::Design;
    ProgressionStatus status = ProgressionStatus::Start;  // progression events
    std::vector<std::string> progression;                 // progression events: two or three fields
    std::optional<int> score;                             // progression events that carry one
    std::string id;                                       // design events

    // The event as its line in the file (without the line feed).
    std::string toJsonLine() const;
    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

class Analytics {
public:
    // Starts the client; later calls do nothing. Events before it are not written.
    static void initialize();
    static bool isInitialized();
    // Where the events go (the setting "analyticsFile", else <data-dir>/analytics.jsonl).
    static std::filesystem::path filePath();

    static void progressionEvent(ProgressionStatus status, std::string_view progression01,
                                 std::string_view progression02);
    static void progressionEvent(ProgressionStatus status, std::string_view progression01,
                                 std::string_view progression02, std::string_view progression03, int score);
    static void designEvent(std::string_view eventId);

    static std::string_view statusName(ProgressionStatus status);
    // Forgets the initialisation (a new test, a new data folder).
    static void reset();

private:
    friend class AnalyticsCapture;
    static void send(const AnalyticsEvent& event);
    static void attach(AnalyticsCapture* capture);
    static void detach(AnalyticsCapture* capture);
};

}  // namespace engine
