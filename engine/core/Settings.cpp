/*
 * Keeps settings as strings in one map for the whole process, where the last write to a key wins.
 * Loading merges the asset file and then the user's file into that map without clearing it, so
 * values set by hand must come after load to override both.
 */
#include "engine/core/Settings.hpp"

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/AppIdentity.hpp"
#include "engine/core/FileRead.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
std::map<std::string, std::string, std::less<>>& values() {
    // Built on first use; std::less<> lets find take a string_view without making a string.
    static std::map<std::string, std::string, std::less<>> v;
    return v;
}

void merge(const std::filesystem::path& path, bool required) {
    FileRead file = readFile(path);
    if (!file.ok()) {
        if (required || file.status != FileRead::Status::Missing)
            Log::errorf("Settings file '{}' cannot be read: {}", path.string(), file.reason);
        return;
    }
    // With exceptions off, malformed text yields a discarded value, which the is_object check
    // below also rejects.
    auto json = nlohmann::json::parse(file.bytes, nullptr, false);
    if (!json.is_object()) {
        Log::errorf("Settings file '{}' is not a JSON object; ignored", path.string());
        return;
    }
    // Numbers and booleans are stored as their JSON text, so 60 becomes "60" and true becomes
    // "true". Null, objects and arrays are skipped, leaving an earlier value in place.
    for (auto& [key, value] : json.items()) {
        if (value.is_string())
            values()[key] = value.get<std::string>();
        else if (!value.is_null() && !value.is_object() && !value.is_array())
            values()[key] = value.dump();
    }
}
}  // namespace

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

void Settings::load(const std::filesystem::path& assetSettings, const std::filesystem::path& userConfig) {
    merge(assetSettings, true);
    if (!userConfig.empty()) merge(userConfig, false);
}

std::filesystem::path Settings::userConfigPath() {
    // An empty variable counts as unset. With neither variable usable the path is empty, and load
    // skips it.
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
