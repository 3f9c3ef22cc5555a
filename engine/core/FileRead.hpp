#pragma once
// Reads a whole file for any reader of the game's files (assets, settings, saved state, the
// command line's files). It never throws: a missing file, a folder where the file should be or
// a read error comes back as a reason that a message can show.
#include <filesystem>
#include <string>

namespace engine {

struct FileRead {
    // TooLarge: the file is there and readable but bigger than the caller's limit (nothing was read).
    enum class Status { Ok, Missing, Unreadable, TooLarge };
    Status status = Status::Missing;
    std::string bytes;
    // Why the file could not be read ("Permission denied", "it is a folder"), empty when Ok.
    std::string reason;

    bool ok() const { return status == Status::Ok; }
};

// Files larger than maxBytes are unreadable (nothing the game reads comes near the default).
FileRead readFile(const std::filesystem::path& path, std::size_t maxBytes = 512u * 1024u * 1024u);

}  // namespace engine
