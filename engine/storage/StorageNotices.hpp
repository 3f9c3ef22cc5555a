#pragma once
// What the player must be told about their saved data: progress that cannot be saved, a saved
// file that cannot be read (the game then runs without saving), a damaged one that was set
// aside. The storage code posts them from wherever it notices; the game takes them and shows
// each on screen. Main thread only.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct StorageNotice {
    enum class Kind { CannotSave, CannotRead, SetAside };
    Kind kind = Kind::CannotSave;
    std::string reason;          // the system's reason ("Read-only file system"), may be empty
    std::filesystem::path path;  // CannotSave: the folder; CannotRead: the file; SetAside: the copy
    int error = 0;               // CannotSave: the system's error number behind the reason
    bool operator==(const StorageNotice&) const = default;
};

class StorageNotices {
public:
    static void post(StorageNotice notice);
    // The notices posted since the last call, oldest first.
    static std::vector<StorageNotice> take();
};

}  // namespace engine
