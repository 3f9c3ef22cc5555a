#pragma once
// Flat string settings: assets/settings.json, then the user's config file
// ($XDG_CONFIG_HOME/<the program's folder>/settings.json), then values set from the command line.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings {
public:
    static std::string get(std::string_view key, std::string_view fallback = {});
    static bool has(std::string_view key);
    static void set(std::string_view key, std::string value);
    // Reads the asset settings and the user's config. A file that cannot be used (unreadable,
    // not a JSON object; the user's config may be missing) is skipped: the returned sentences
    // say which and why, for the program to show (each is also an error line).
    static std::vector<std::string> load(const std::filesystem::path& assetSettings,
                                         const std::filesystem::path& userConfig);
    static std::filesystem::path userConfigPath();
    static void clear();
};

}  // namespace engine
