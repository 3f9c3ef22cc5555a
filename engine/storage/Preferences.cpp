#include "engine/storage/Preferences.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Application.hpp"
#include "engine/core/FileRead.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/StorageNotices.hpp"
#include "wire/JsonDepth.hpp"

namespace engine {
namespace {

// Deeper than anything the game writes by far, shallow enough for the recursive parts of the
// JSON library.
constexpr int kMaxNesting = 64;
// A player's preferences are a few kilobytes. A file far beyond that is damaged (or not ours),
// and parsing it could take all the memory there is: it is set aside unread.
constexpr std::size_t kMaxFileBytes = 4u * 1024u * 1024u;

struct Store {
    bool loaded = false;
    bool dirty = false;
    // The file exists but could not be read: it is never overwritten, so nothing is saved.
    bool readOnly = false;
    // The last save failed and the player has been told; the next failure says nothing new.
    bool saveFailureShown = false;
    nlohmann::json values = nlohmann::json::object();
};

Store& store() {
    static Store s;
    return s;
}

// UTC and without colons, so the names of files set aside sort by time.
std::string timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Temporary files of saves that were killed midway: ours from an earlier run, never those of a
// game that is still running on the same folder.
void removeLeftoverTemporaries(const std::filesystem::path& path) {
    const std::string prefix = path.filename().string() + ".tmp-";
    // With an error code, a folder that cannot be opened gives an empty loop and no exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        int pid = 0;
        const char* digits = name.c_str() + prefix.size();
        auto [end, error] = std::from_chars(digits, name.c_str() + name.size(), pid);
        // The rest of the name must be a positive number and nothing else: ".tmp-4711" gives 4711,
        // ".tmp-47x" is left alone.
        if (error != std::errc() || *end != '\0' || pid <= 0) continue;
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone proves it
        // gone; a refusal for lack of permission means it is still running.
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        if (std::filesystem::remove(entry.path(), removeError))
            Log::infof("Removed '{}', left by a save that did not finish", entry.path().string());
    }
}

// Moves a file with unusable content out of the way, so the next save creates a new one and does
// not overwrite what might still be rescued by hand.
void setAside(const std::filesystem::path& path, std::string_view why) {
    auto aside = path;
    aside += ".corrupt-" + timestamp();
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        // It stays where it is and is never overwritten.
        store().readOnly = true;
        Log::errorf("Preferences file '{}' {} and cannot be moved aside ({}); progress will not be saved",
                    path.string(), why, ec.message());
        StorageNotices::post({StorageNotice::Kind::CannotRead, ec.message(), path});
        return;
    }
    Log::errorf("Preferences file '{}' {}; moved aside as '{}' and starting empty", path.string(), why,
                aside.string());
    StorageNotices::post({StorageNotice::Kind::SetAside, std::string(why), aside});
}

nlohmann::json& values() {
    Store& s = store();
    if (s.loaded) return s.values;
    s.loaded = true;
    s.values = nlohmann::json::object();
    const auto path = Preferences::filePath();
    removeLeftoverTemporaries(path);
    FileRead file = readFile(path, kMaxFileBytes);
    if (file.status == FileRead::Status::Missing) return s.values;
    if (file.status == FileRead::Status::TooLarge) {
        setAside(path, "is too large");
        return s.values;
    }
    if (!file.ok()) {
        s.readOnly = true;
        Log::errorf(
            "Preferences file '{}' cannot be read ({}); it is kept as it is and progress will not be saved",
            path.string(), file.reason);
        StorageNotices::post({StorageNotice::Kind::CannotRead, file.reason, path});
        return s.values;
    }
    if (!ferlow::jsonNestingWithin(file.bytes, kMaxNesting)) {
        setAside(path, "is nested too deeply");
        return s.values;
    }
    auto parsed = nlohmann::json::parse(file.bytes, nullptr, false);
    if (parsed.is_object())
        s.values = std::move(parsed);
    else
        setAside(path, "is not valid");
    return s.values;
}

// Writes all of data to fd and flushes it to disk: 0, or the system's error number.
int writeFlushed(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Makes a rename or a new file in the folder itself durable.
void flushFolder(const std::filesystem::path& folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

std::filesystem::path Preferences::filePath() {
    return Application::dataDir() / "preferences.json";
}

void Preferences::reload() {
    // Drops unsaved changes and the read-only state together; the next access reads the file
    // afresh.
    store() = Store{};
}

std::string Preferences::getString(std::string_view key, std::string_view fallback) {
    auto& v = values();
    auto it = v.find(key);
    if (it == v.end()) return std::string(fallback);
    if (it->is_string()) return it->get<std::string>();
    // Values of other types come back as their JSON text, so a stored 5 reads as "5".
    return it->dump();
}

int Preferences::getInt(std::string_view key, int fallback) {
    auto& v = values();
    auto it = v.find(key);
    if (it == v.end()) return fallback;
    if (it->is_number_integer()) return it->get<int>();
    // Rounds to nearest, halves away from zero: 2.5 gives 3 and -2.5 gives -3. Strings and
    // booleans give the fallback.
    if (it->is_number_float()) return static_cast<int>(std::lround(it->get<double>()));
    return fallback;
}

float Preferences::getFloat(std::string_view key, float fallback) {
    auto& v = values();
    auto it = v.find(key);
    if (it == v.end() || !it->is_number()) return fallback;
    return it->get<float>();
}

void Preferences::setString(std::string_view key, std::string_view value) {
    // values() loads the file first, so setting one key before any read still keeps the others.
    values()[std::string(key)] = std::string(value);
    store().dirty = true;
}

void Preferences::setInt(std::string_view key, int value) {
    values()[std::string(key)] = value;
    store().dirty = true;
}

void Preferences::setFloat(std::string_view key, float value) {
    values()[std::string(key)] = value;
    store().dirty = true;
}

bool Preferences::hasKey(std::string_view key) {
    return values().contains(key);
}

void Preferences::deleteKey(std::string_view key) {
    values().erase(std::string(key));
    store().dirty = true;
}

bool Preferences::save() {
    Store& s = store();
    if (!s.loaded) return true;  // nothing was read or changed
    const auto path = filePath();
    if (s.readOnly) {
        Log::errorf("Preferences not saved: '{}' could not be read and is left untouched", path.string());
        return false;
    }
    const std::string text = values().dump();
    auto tmp = path;
    tmp += ".tmp-" + std::to_string(::getpid());
    int error = 0;
    // Only the player may read the file: the saved game holds the secret the ranking service gave
    // this device, which lets anyone who has it rewrite the player's ranking entry.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errno;
    } else {
        error = writeFlushed(fd, text);
        if (::close(fd) != 0 && error == 0) error = errno;
        if (error == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
        if (error != 0) ::unlink(tmp.c_str());
    }
    if (error != 0) {
        const std::string reason = std::strerror(error);
        Log::errorf("Preferences cannot be saved to '{}': {}", path.string(), reason);
        if (!s.saveFailureShown)
            StorageNotices::post({StorageNotice::Kind::CannotSave, reason, path.parent_path(), error});
        s.saveFailureShown = true;
        return false;
    }
    flushFolder(path.parent_path());
    s.dirty = false;
    s.saveFailureShown = false;
    return true;
}

int Preferences::writeNewFile(const std::filesystem::path& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    int error = writeFlushed(fd, bytes);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        // A copy cut short is no copy.
        ::unlink(path.c_str());
        return error;
    }
    flushFolder(path.parent_path());
    return 0;
}

}  // namespace engine
