#pragma once
// Engine log: information, warning and error lines. One switch silences the output; a forced
// level from the command line wins over that switch. Tests attach a LogCapture to read lines.
#include <fmt/format.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Off = 3 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    template <class... A>
    static void infof(fmt::format_string<A...> f, A&&... a) {
        info(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void warningf(fmt::format_string<A...> f, A&&... a) {
        warning(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void errorf(fmt::format_string<A...> f, A&&... a) {
        error(fmt::format(f, std::forward<A>(a)...));
    }

    // Assertions report an error line instead of aborting; returns the condition.
    static bool assertThat(bool condition, std::string_view message);

    // The game's own switch (the start-up turns it off). Ignored while a level is forced.
    static void setEnabled(bool enabled);
    static bool enabled();
    // Set from the command line (--log-level): the lowest level written to stderr, Off for none.
    static void forceLevel(LogLevel level);
    static bool parseLevel(std::string_view name, LogLevel& out);

    static void write(LogLevel level, std::string_view text);
};

// Records every line written while it lives (whatever the switch says), for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    std::vector<std::string> texts(LogLevel level) const;
    bool contains(std::string_view text) const;  // any line equal to text
    bool containsSubstring(std::string_view text) const;
    void clear();

private:
    friend class Log;
    void record(LogLevel level, std::string_view text);
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
