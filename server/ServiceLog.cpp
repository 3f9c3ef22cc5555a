#include "server/ServiceLog.hpp"

#include <atomic>
#include <cstdio>

namespace ferlow::rankings {
namespace {

std::atomic<LogLevel> level{LogLevel::Info};

}  // namespace

bool ServiceLog::setLevel(std::string_view name) {
    constexpr std::pair<std::string_view, LogLevel> names[] = {{"debug", LogLevel::Debug},
                                                               {"info", LogLevel::Info},
                                                               {"warning", LogLevel::Warning},
                                                               {"error", LogLevel::Error},
                                                               {"off", LogLevel::Off}};
    for (auto [n, l] : names)
        if (n == name) {
            level = l;
            return true;
        }
    return false;
}

bool ServiceLog::enabled(LogLevel l) {
    return l >= level.load(std::memory_order_relaxed) && l != LogLevel::Off;
}

void ServiceLog::write(LogLevel l, std::string_view line) {
    static constexpr std::string_view prefix[] = {"debug: ", "", "warning: ", "error: ", ""};
    std::string text = fmt::format("{}{}\n", prefix[static_cast<int>(l)], line);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace ferlow::rankings
