#pragma once
// What the rules ask of the program that runs them. The rules neither log, load nor translate
// anything by themselves: the game points these hooks at the engine's log, its resources and the
// localization service (game/PuzzleHostSetup.cpp), a tool at whatever it reports with, a test at
// what it checks. A hook left empty writes nothing and finds nothing, so the level checker and
// the rules' own tests run on the rules alone.
//
//     PuzzleLog::errorf("GameState unpack: broken piece [{}] skipped", piece);
#include <fmt/format.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ferlow {

// The log levels, as the engine's log has them.
enum class ReportLevel { Info, Warning, Error };

struct PuzzleHost {
    // Where the rules' log lines go.
    std::function<void(ReportLevel, std::string_view)> report;
    // A text resource by its path ("Infos/info_biometano_1"); none when it is missing.
    std::function<std::optional<std::string>(std::string_view)> loadText;
    // The current language's text for a key; none when no language is loaded.
    std::function<std::optional<std::string>(std::string_view)> localize;

    // The one host of the run (set once, before the first level is read).
    static PuzzleHost& current() {
        static PuzzleHost host;
        return host;
    }
};

// The rules' log, read like the engine's.
class PuzzleLog {
public:
    static void write(ReportLevel level, std::string_view text) {
        if (const auto& report = PuzzleHost::current().report) report(level, text);
    }
    static void info(std::string_view text) { write(ReportLevel::Info, text); }
    static void warning(std::string_view text) { write(ReportLevel::Warning, text); }
    static void error(std::string_view text) { write(ReportLevel::Error, text); }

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
};

}  // namespace ferlow
