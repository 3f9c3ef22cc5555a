#pragma once
// The command line of ferlow-rankings.
#include <optional>
#include <string>
#include <vector>

#include "server/RankingsServer.hpp"
#include "server/RankingsService.hpp"

namespace ferlow::rankings {

struct ServiceOptions {
    ServerSettings server;
    ServiceSettings service;
    std::string db;        // empty: sqlite:<state dir>/rankings.sqlite3
    std::string stateDir;  // empty: $STATE_DIRECTORY, else the XDG state folder
    std::string logLevel = "info";
    std::string makeDevCert;  // --make-dev-cert DIR: write the development certificates and stop
    bool help = false;

    // Fills in the defaults that depend on the state folder.
    void resolveDefaults();
};

extern const char* const kUsage;

// The options, or a message saying what is wrong with the command line.
std::optional<ServiceOptions> parseOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace ferlow::rankings
