/*
 * Turns a message into one escaped log line and hands it to the installed sink or, without one, to
 * standard error. The header's templates ask enabled() first, so a filtered message is never
 * formatted; write() itself does not look at the level. It escapes the text before either
 * destination sees it. The threshold is an atomic, while the sink is shared under a mutex.
 */
#include "server/ServiceLog.hpp"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace ferlow::rankings {
namespace {

std::atomic<LogLevel> level{LogLevel::Info};

std::mutex sinkMutex;
ServiceLog::Sink sink;

// The length of the UTF-8 sequence at the start of `s` when it is well formed and encodes a
// character that is safe to show (not a C1 control), else 0.
size_t printableSequence(std::string_view s) {
    // `s` must not be empty: the lead byte is read before any length check.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(0);
    size_t length = lead >= 0xf0 && lead <= 0xf4  ? 4
                    : lead >= 0xe0 && lead < 0xf0 ? 3
                    : lead >= 0xc2 && lead < 0xe0 ? 2
                                                  : 0;
    if (length == 0 || s.size() < length) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xc0) != 0x80) return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    if (lead == 0xe0 && byte(1) < 0xa0) return 0;
    if (lead == 0xed && byte(1) >= 0xa0) return 0;
    if (lead == 0xf0 && byte(1) < 0x90) return 0;
    if (lead == 0xf4 && byte(1) >= 0x90) return 0;
    // U+0080..U+009F: some terminals read U+009B as the start of an escape sequence.
    if (lead == 0xc2 && byte(1) < 0xa0) return 0;
    return length;
}

}  // namespace

// Names match exactly, in lower case; an unknown one leaves the level as it was.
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
    // Relies on LogLevel's order. Without the second test, a threshold of Off would let Off itself
    // through.
    return l >= level.load(std::memory_order_relaxed) && l != LogLevel::Off;
}

void ServiceLog::setSink(Sink s) {
    std::lock_guard lock(sinkMutex);
    sink = std::move(s);
}

void ServiceLog::write(LogLevel l, std::string_view line) {
    // Indexed by LogLevel's value, so it must keep the enum's order.
    static constexpr std::string_view prefix[] = {"debug: ", "", "warning: ", "error: ", ""};
    std::string text = escapeForLog(line);
    {
        // Held while the sink runs: the sink must not log or call setSink, or it would lock this
        // mutex twice. In return, once setSink returns, the old sink is no longer running.
        std::lock_guard lock(sinkMutex);
        if (sink) {
            sink(l, text);
            return;
        }
    }
    // Added after escaping, which would have turned the line end into \x0a.
    text = fmt::format("{}{}\n", prefix[static_cast<int>(l)], text);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string escapeForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Doubled so that a client's literal \x0a, logged as \\x0a, differs from an escaped line
        // feed.
        if (c == '\\') {
            out += "\\\\";
            ++i;
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
        } else if (size_t n = c >= 0x80 ? printableSequence(text.substr(i)) : 0; n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // Skips one byte only, so decoding resumes at the next: e2 41 gives \xe2A, and the C1
            // control c2 9b gives \xc2\x9b.
            out += fmt::format("\\x{:02x}", c);
            ++i;
        }
    }
    return out;
}

}  // namespace ferlow::rankings
