// ferlow-levelcheck FILE...: loads each level file, solves it and prints one JSON object per
// line. Exit code 1 when any file is not ok. --catalogue DIR checks every level the game
// plays, the level catalogue's files under DIR.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/puzzle/LevelCatalogue.hpp"
#include "tools/levelcheck/LevelCheck.hpp"

namespace {

const char* kUsage =
    "usage: ferlow-levelcheck [--no-solve] [--strict] [--max-nodes N] (FILE... | --catalogue DIR)\n"
    "  Prints one JSON line per level file: its size, par and game type, whether it is solved as\n"
    "  loaded, and a shortest solution with the route the solver then finds.\n"
    "  --no-solve     only load the files and report them as loaded\n"
    "  --strict       also fail a level solved as loaded or whose par is not its fewest moves\n"
    "  --max-nodes N  search budget per level (default 50000000)\n"
    "  --catalogue DIR  check the file of every level in the game's catalogue, and the tutorial's,\n"
    "                 found in DIR (the game's Levels folder)\n";

}  // namespace

// Collects options and file names first, then checks the files in the order they were given.
// Options therefore apply to every file, even those named before them. A bad command line returns
// 2, which keeps it apart from the 1 of a failed level.
int main(int argc, char** argv) {
    ferlow::levelcheck::CheckOptions options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--no-solve") {
            options.solve = false;
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--max-nodes" && i + 1 < argc) {
            // std::stoll throws both for text that is not a number and for one too large for long
            // long; either ends here.
            try {
                options.limits.maxNodes = std::stoll(argv[++i]);
            } catch (...) {
                std::fprintf(stderr, "ferlow-levelcheck: --max-nodes needs a number\n");
                return 2;
            }
        } else if (arg == "--catalogue" && i + 1 < argc) {
            // The names join the same list as files given directly, so both forms can be mixed in
            // one call.
            const std::filesystem::path folder = argv[++i];
            for (const ferlow::LevelRow& row : ferlow::LevelCatalogue::rows())
                files.push_back((folder / row.file).string());
            files.push_back((folder / ferlow::LevelCatalogue::tutorial().file).string());
        } else if (arg.rfind("--", 0) == 0) {
            // Also reached by --max-nodes or --catalogue as the last argument, because their
            // branches require a value to follow.
            std::fprintf(stderr, "ferlow-levelcheck: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    bool allOk = true;
    for (const auto& file : files) {
        nlohmann::ordered_json report;
        // With an error_code the filesystem calls return false instead of throwing, so a path that
        // cannot be examined becomes a failed report and the run goes on.
        std::error_code ec;
        std::string problem;
        std::ostringstream text;
        if (!std::filesystem::exists(file, ec)) {
            problem = "no such file";
        } else if (!std::filesystem::is_regular_file(file, ec)) {
            problem = "not a regular file";
        } else {
            // Cleared so that the message below cannot pick up an error left by an earlier file.
            errno = 0;
            std::ifstream in(file, std::ios::binary);
            // Streaming an empty file sets the fail bit on text because no characters were
            // inserted. The comma operator discards that result, so an empty file goes on to the
            // parser and only a failed open or a bad input stream counts as unreadable.
            if (!in.is_open() || !(text << in.rdbuf(), true) || in.bad())
                problem = std::string("cannot read the file") +
                          (errno ? std::string(": ") + std::strerror(errno) : "");
        }
        if (problem.empty()) {
            report = ferlow::levelcheck::check(file, text.str(), options);
        } else {
            report["file"] = file;
            report["ok"] = false;
            report["error"] = problem;
        }
        // The report is built before this line, so a failure never keeps the later files from
        // being checked.
        allOk = allOk && report["ok"].get<bool>();
        // Paths and quoted pieces of a broken file need not be valid UTF-8.
        std::cout << report.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    }
    std::cout.flush();
    return allOk ? 0 : 1;
}
