#pragma once
// The key-value preference store: one JSON object in <data-dir>/preferences.json.
// save() writes a temporary file, flushes it to disk and renames it over the old one, so the file
// on disk always holds either the old or the new content; temporary files left by a save that
// was killed are removed at the next start. A file that is not a JSON object, is nested deeper
// than 64 levels or is larger than 4 MiB is moved aside as preferences.json.corrupt-<timestamp>
// and the store starts empty. A file that exists but cannot be read (no permission, a folder of
// that name) is never overwritten: the store runs in memory and nothing is saved. Each of these,
// and a save that fails, is posted as a StorageNotice for the player.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
public:
    static std::string getString(std::string_view key, std::string_view fallback = {});
    static int getInt(std::string_view key, int fallback = 0);
    static float getFloat(std::string_view key, float fallback = 0.0f);
    static void setString(std::string_view key, std::string_view value);
    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    // Returns false (with an error line) when the file cannot be written; the next save tries
    // again. The first failure after a good save posts a notice.
    static bool save();

    static std::filesystem::path filePath();
    // A file of its own beside the preferences, for a damaged text kept aside: made new (never
    // over a file already there), the player's alone like the preferences, and on disk with its
    // folder entry when this returns 0. Otherwise the system's error number (EEXIST when the name
    // is taken), and no file is left.
    static int writeNewFile(const std::filesystem::path& path, std::string_view bytes);
    // Forgets the loaded store; the next access reads the file again (after a data-dir change).
    static void reload();
};

}  // namespace engine
