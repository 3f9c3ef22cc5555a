#pragma once
// The service's log: one line each, to standard error (journald adds the time stamp under
// systemd, so a line carries none of its own), filtered by level.
//
// Lines carry text the clients chose (paths, nicknames, database errors that quote them), so
// every line is escaped on its way out: a control character, a C1 control or a byte that is not
// UTF-8 is written as \xNN and a backslash as \\. A client can neither end a line early (%0a) to
// forge the next one nor send escape sequences to the operator's terminal.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

#include "wire/DeviceHash.hpp"

namespace ferlow::rankings {

// Device identifiers appear in the log only as their short hash.
using ferlow::shortHash;

enum class LogLevel { Debug, Info, Warning, Error, Off };

class ServiceLog {
public:
    // Where escaped lines go (without their line end); empty: standard error. Tests read the log
    // through it.
    using Sink = std::function<void(LogLevel level, std::string_view line)>;

    // "debug", "info", "warning", "error" or "off"; false for anything else.
    static bool setLevel(std::string_view name);
    static bool enabled(LogLevel level);
    static void write(LogLevel level, std::string_view line);
    static void setSink(Sink sink);

    template <class... Args>
    static void info(fmt::format_string<Args...> f, Args&&... args) {
        if (enabled(LogLevel::Info)) write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void warning(fmt::format_string<Args...> f, Args&&... args) {
        if (enabled(LogLevel::Warning)) write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void error(fmt::format_string<Args...> f, Args&&... args) {
        if (enabled(LogLevel::Error)) write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }
};

// The text as one safe log line (see above); printable UTF-8 passes unchanged.
std::string escapeForLog(std::string_view text);

}  // namespace ferlow::rankings
