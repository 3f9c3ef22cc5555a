#pragma once
// The service's log: one line each, to standard error (journald adds the time stamp under
// systemd, so a line carries none of its own), filtered by level.
#include <fmt/format.h>

#include <string>
#include <string_view>

#include "wire/DeviceHash.hpp"

namespace ferlow::rankings {

// Device identifiers appear in the log only as their short hash.
using ferlow::shortHash;

enum class LogLevel { Debug, Info, Warning, Error, Off };

class ServiceLog {
public:
    // "debug", "info", "warning", "error" or "off"; false for anything else.
    static bool setLevel(std::string_view name);
    static bool enabled(LogLevel level);
    static void write(LogLevel level, std::string_view line);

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

}  // namespace ferlow::rankings
