/*
 * Turns the argument list into a CommandLine value, or into one sentence about the first argument
 * that is wrong. Parsing is a single pass from left to right in which an option sets a flag or
 * takes the next argument, so a repeated option overwrites its earlier value. Rules that tie two
 * options together are checked after the pass, whatever order they came in. An error leaves the
 * output partly filled, so it is meant to be used only when parse returns nothing.
 */
#include "app/CommandLine.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "engine/core/Log.hpp"
#include "game/dialogue/DialogueEntry.hpp"
#include "game/puzzle/LevelId.hpp"

namespace ferlow {
namespace {

// The number must fill the whole string: "12" and "-3" pass, while "", "12x", "+5" and " 5" fail,
// as does a value too large for a long. Since a minus sign is accepted, callers check the range
// themselves.
bool toLong(const std::string& s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// Nothing ties this text to parse, so a new option has to be added in both places.
std::string CommandLine::usage() {
    return R"(Usage: ferlow [OPTION]...
Ferlow, the puzzle game of roads, pipes and neon.

  --help                  show this help and exit
  --version               print the version and exit
  --headless              run without a window (fixed 1/60 s frames)
  --frames N              quit after N frames
  --screenshot FILE       write the last frame to FILE as a PNG (works without a display)
  --level N               start straight in level N: 0-11 Biometano 1-12, 12-23 Efficienza 1-12,
                          100, 101 Biometano B1, B2, 200, 201 Efficienza B1, B2
  --autoplay              with --level: solve the level through the real input path, then quit
  --gallery               show every engine widget and primitive
  --dialogue FILE         run one dialogue script on the stage and quit when it ends
  --answers N,N,...       with --dialogue --headless: the answers to give, in order
  --data-dir DIR          keep preferences and analytics in DIR
  --asset-dir DIR         read the game's assets from DIR
  --lang CODE             start in this language (it, en, fr)
  --log-level LEVEL       write log lines of LEVEL and above to stderr (info, warning, error, off)
  --backend NAME          rankings service: prod, prep, local or offline
  --backend-url URL       use URL as the rankings service's base address
  --ca-file FILE          also trust the certificate authority in FILE
  --offline, --online     take the network as unreachable or reachable
  --input FILE|-          drive the game from a script of steps (JSON lines); - reads standard input
  --device-id ID          be the device ID (1-64 letters, digits, - and _) instead of this machine
)";
}

std::optional<std::string> CommandLine::backendUrlProblem(const std::string& url) {
    // Without "://" the whole string becomes the scheme. Even the bare word "https" is then
    // refused, because its 5 characters do not reach past hostAt, which is 8.
    std::string scheme = url.substr(0, url.find("://"));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Index of the first character after "://": 5 + 3 = 8 for https, 7 for http. The size test
    // below has to come before url[hostAt] is read.
    const size_t hostAt = scheme.size() + 3;
    const bool wellFormed =
        (scheme == "https" || scheme == "http") && url.size() > hostAt &&
        std::string_view("/?#:@").find(url[hostAt]) == std::string_view::npos &&
        std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    if (wellFormed) return std::nullopt;
    return "--backend-url takes an address such as https://rankings.example.com, not '" + url +
           "'; the settings' service is used";
}

std::optional<std::string> CommandLine::parse(const std::vector<std::string>& args, CommandLine& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the option's value, so the loop does not read it as an option. Whatever
        // comes next is taken, even another option: "--screenshot --headless" names a file
        // "--headless".
        auto value = [&](std::string& dst) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return "option " + a + " needs a value";
            dst = args[++i];
            return std::nullopt;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--frames") {
            if (auto e = value(v)) return e;
            if (!toLong(v, out.frames) || out.frames < 0)
                return "--frames needs a whole number of frames, not '" + v + "'";
        } else if (a == "--screenshot") {
            if (auto e = value(out.screenshot)) return e;
        } else if (a == "--level") {
            if (auto e = value(v)) return e;
            long n = 0;
            // The range check comes before the narrowing, so 2^32 does not read as level 0.
            if (!toLong(v, n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max() ||
                !LevelId::fromNumber(static_cast<int>(n)))
                return "--level takes 0-23, 100, 101, 200 or 201, not '" + v + "'";
            out.level = static_cast<int>(n);
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--gallery") {
            out.gallery = true;
        } else if (a == "--dialogue") {
            if (auto e = value(out.dialogue)) return e;
        } else if (a == "--answers") {
            if (auto e = value(v)) return e;
            const auto list = parseDialogueAnswers(v);
            // The list is tested for being empty because all_of is true for an empty one.
            if (!list || list->empty() ||
                !std::all_of(list->begin(), list->end(), [](int32_t n) { return n >= 1 && n <= 4; }))
                return "--answers takes numbers 1-4 separated by commas, not '" + v + "'";
            out.answers.assign(list->begin(), list->end());
        } else if (a == "--data-dir") {
            if (auto e = value(out.dataDir)) return e;
        } else if (a == "--asset-dir") {
            if (auto e = value(out.assetDir)) return e;
        } else if (a == "--lang") {
            if (auto e = value(out.lang)) return e;
        } else if (a == "--log-level") {
            if (auto e = value(out.logLevel)) return e;
            // The parsed level is dropped; the call only checks the name, and the text itself is
            // kept in out.
            engine::LogLevel level;
            if (!engine::Log::parseLevel(out.logLevel, level))
                return "--log-level takes info, warning, error or off, not '" + out.logLevel + "'";
        } else if (a == "--backend") {
            if (auto e = value(out.backend)) return e;
            if (out.backend != "prod" && out.backend != "prep" && out.backend != "local" &&
                out.backend != "offline")
                return "--backend takes prod, prep, local or offline, not '" + out.backend + "'";
        } else if (a == "--backend-url") {
            // The address is stored unchecked; backendUrlProblem judges it separately, because a
            // bad one earns a warning and does not stop the parse.
            if (auto e = value(out.backendUrl)) return e;
        } else if (a == "--ca-file") {
            if (auto e = value(out.caFile)) return e;
        } else if (a == "--input") {
            if (auto e = value(out.input)) return e;
        } else if (a == "--device-id") {
            if (auto e = value(out.deviceId)) return e;
            // The limit counts bytes, and the empty test is needed because all_of accepts an empty
            // string.
            const bool good = !out.deviceId.empty() && out.deviceId.size() <= 64 &&
                              std::all_of(out.deviceId.begin(), out.deviceId.end(), [](unsigned char c) {
                                  return std::isalnum(c) || c == '-' || c == '_';
                              });
            if (!good)
                return "--device-id takes 1 to 64 letters, digits, - and _, not '" + out.deviceId + "'";
        } else if (a == "--offline") {
            out.online = false;
        } else if (a == "--online") {
            out.online = true;
        } else {
            return "unknown option '" + a + "'";
        }
    }
    // This tests whether a level was given, not its number, so "--level 0" satisfies it. Being
    // after the loop, it accepts "--autoplay --level 3" as well as the reverse.
    if (out.autoplay && !out.level) return "--autoplay needs --level N";
    if (!out.answers.empty() && out.dialogue.empty()) return "--answers needs --dialogue FILE";
    return std::nullopt;
}

}  // namespace ferlow
