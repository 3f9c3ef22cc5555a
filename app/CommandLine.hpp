#pragma once
// The ferlow command line.
#include <optional>
#include <string>
#include <vector>

namespace ferlow {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    long frames = -1;
    std::string screenshot;
    std::optional<int> level;
    bool autoplay = false;
    bool gallery = false;
    std::string dialogue;
    std::vector<int> answers;
    std::string dataDir;
    std::string assetDir;
    std::string lang;
    std::string logLevel;
    std::string backend;
    std::string backendUrl;
    std::string caFile;
    std::optional<bool> online;  // --online / --offline
    std::string input;           // --input FILE|-
    std::string deviceId;        // --device-id ID: in place of the machine's identifier

    // Returns an error message for a bad command line.
    static std::optional<std::string> parse(const std::vector<std::string>& args, CommandLine& out);
    static std::string usage();
    // The warning for a --backend-url that is no http or https address with a host (the game then
    // talks to the service its settings name); nothing for a good one.
    static std::optional<std::string> backendUrlProblem(const std::string& url);
};

}  // namespace ferlow
