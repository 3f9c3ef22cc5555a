/*
 * Holds the settings as one process-wide table of strings, filled from JSON files and by set.
 * Loading merges into the table without emptying it, so a key keeps its earlier value unless a
 * file names it again.
 */
#include "engine/core/Settings.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/AppIdentity.hpp"
#include "engine/core/FileRead.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
// std::less<> lets find take a string_view without building a string.
std::map<std::string, std::string, std::less<>>& values() {
    static std::map<std::string, std::string, std::less<>> v;
    return v;
}

// Adds the file's values; a file that cannot be used is a sentence for the person at the
// terminal (also an error line), empty when the file is fine or, unless required, missing.
std::string merge(const std::filesystem::path& path, bool required) {
    FileRead file = readFile(path);
    std::string problem;
    if (!file.ok()) {
        // A missing optional file passes silently, but one that exists and cannot be read is still
        // reported.
        if (required || file.status != FileRead::Status::Missing)
            problem = fmt::format("the settings file '{}' cannot be read ({}); it is ignored", path.string(),
                                  file.reason);
    } else if (auto json = nlohmann::json::parse(file.bytes, nullptr, false); !json.is_object()) {
        // With exceptions off, bad syntax parses to a discarded value, so broken text and a
        // top-level array both land here.
        problem = fmt::format("the settings file '{}' is not a JSON object; it is ignored", path.string());
    } else {
        for (auto& [key, value] : json.items()) {
            // Strings are stored bare because dump would add quotes; 5 becomes "5" and true
            // becomes "true". Null, objects and arrays are skipped, leaving any earlier value.
            if (value.is_string())
                values()[key] = value.get<std::string>();
            else if (!value.is_null() && !value.is_object() && !value.is_array())
                values()[key] = value.dump();
        }
    }
    if (!problem.empty()) Log::error("Settings: " + problem);
    return problem;
}
}  // namespace

// A key stored with an empty string returns that, not the fallback.
std::string Settings::get(std::string_view key, std::string_view fallback) {
    auto it = values().find(key);
    return it == values().end() ? std::string(fallback) : it->second;
}

bool Settings::has(std::string_view key) {
    return values().find(key) != values().end();
}

void Settings::set(std::string_view key, std::string value) {
    values()[std::string(key)] = std::move(value);
}

std::vector<std::string> Settings::load(const std::filesystem::path& assetSettings,
                                        const std::filesystem::path& userConfig) {
    std::vector<std::string> problems;
    // The asset file goes first so that the user's values overwrite it.
    if (std::string problem = merge(assetSettings, true); !problem.empty()) problems.push_back(problem);
    if (!userConfig.empty())
        if (std::string problem = merge(userConfig, false); !problem.empty()) problems.push_back(problem);
    return problems;
}

// An empty variable counts as unset. With neither set, the empty path makes load skip the user
// file.
std::filesystem::path Settings::userConfigPath() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / appIdentity().folder / "settings.json";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / appIdentity().folder / "settings.json";
    return {};
}

void Settings::clear() {
    values().clear();
}

}  // namespace engine
