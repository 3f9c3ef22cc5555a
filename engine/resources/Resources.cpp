/*
 * Finds asset files on disk under one root folder and tracks packages whose files are written
 * there later. Lookups by path go through resolve(), and the loaders read whatever file it
 * returns. Package state is one mutex-guarded object filled from the index on first use. A fetch
 * marks the package as on its way, hands its name to the platform's fetcher, and ends in
 * arrived(), which unpacks the bytes and then tells the waiters. Callbacks run with the mutex
 * released, so they may call back into these functions.
 */
#include "engine/resources/Resources.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/AppIdentity.hpp"
#include "engine/core/FileRead.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
// The initialiser runs on the first call only, so a later change to the environment has no effect;
// setRoot() assigns through the returned reference.
std::filesystem::path& rootPath() {
    static std::filesystem::path root = [] {
        if (const char* env = std::getenv("FERLOW_ASSET_DIR"); env && *env) return std::filesystem::path(env);
        std::error_code ec;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        // When the link cannot be read the root is empty, and joined paths are then relative to
        // the working directory.
        return ec ? std::filesystem::path() : Resources::rootBeside(self);
    }();
    return root;
}

// Extensions tried, in order, for a path given without one.
constexpr std::string_view kExtensions[] = {".json", ".txt", ".js",  ".lvl",  ".png",
                                            ".ogg",  ".wav", ".mp4", ".webm", ".svg"};

// Judges the text of the path alone and does not touch the disk. Whole components are compared, so
// "a..b/c" passes, while "a/../b" is refused even though it would stay inside.
bool safeRelative(const std::filesystem::path& p) {
    if (p.empty() || p.is_absolute() || p.has_root_name()) return false;
    return std::none_of(p.begin(), p.end(), [](const std::filesystem::path& part) { return part == ".."; });
}
// The bytes of a resolved asset; an asset that is there and cannot be read costs an error line.
std::optional<std::string> readAsset(const std::filesystem::path& file) {
    FileRead read = readFile(file);
    if (read.ok()) return std::move(read.bytes);
    Log::errorf("Asset '{}' cannot be read: {}", file.string(), read.reason);
    return std::nullopt;
}
// The packages still to come, read from "Packages.json" at the root when first asked about.
struct PackageFile {
    std::string path;
    std::size_t size = 0;
    int width = 0, height = 0;
};
// The order of files is the order of their bytes in the package. A package starts with both flags
// false; fetching is true from the first fetch() until arrived(), and here becomes true only after
// a successful unpack.
struct Package {
    std::vector<PackageFile> files;
    bool here = false;
    bool fetching = false;
    std::vector<std::function<void(bool)>> done;  // fetch() calls waiting for it
    // Kept when a fetch fails, unlike done, so these still run if a later try succeeds.
    std::vector<std::function<void()>> then;      // whenHere() calls
};
// Each value in fileOf is a key of byFile. The mutex must be held while any of these fields is
// used.
struct Packages {
    std::mutex mutex;  // the dialogue thread reads resources too
    bool read = false;
    std::map<std::string, Package> byFile;
    std::map<std::string, std::string, std::less<>> fileOf;  // asset path -> package file
    Resources::PackageFetcher fetcher;
};
Packages& packages() {
    static Packages p;
    return p;
}

// Reads the index once per root (the caller holds the mutex). A broken index costs an error
// line and leaves every asset as it is on disk.
void readIndex(Packages& p) {
    if (p.read) return;
    // Set before the parsing, so that a broken index is reported once and not again at every
    // lookup.
    p.read = true;
    std::error_code ec;
    const std::filesystem::path file = rootPath() / "Packages.json";
    if (!std::filesystem::is_regular_file(file, ec)) return;
    auto text = readAsset(file);
    // Parsing without exceptions gives a discarded value for bad text, and an unreadable file
    // gives null; neither is an object, so both end in the first fail() below.
    auto json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    // Clears both maps, so an error in a late entry also drops the packages already taken in: the
    // index counts as a whole or not at all.
    auto fail = [&](const std::string& why) {
        Log::errorf("'{}' is not a list of packages: {}", file.string(), why);
        p.byFile.clear();
        p.fileOf.clear();
    };
    if (!json.is_object() || !json.contains("packages") || !json["packages"].is_array())
        return fail("no \"packages\" list");
    for (const auto& entry : json["packages"]) {
        // The null default lets one type check cover both a missing key and a value of the wrong
        // type.
        if (!entry.is_object() || !entry.value("file", nlohmann::json()).is_string() ||
            !entry.value("files", nlohmann::json()).is_array())
            return fail("a package without \"file\" or \"files\"");
        const std::string name = entry["file"].get<std::string>();
        Package& package = p.byFile[name];
        for (const auto& f : entry["files"]) {
            if (!f.is_object() || !f.value("path", nlohmann::json()).is_string() ||
                !f.value("size", nlohmann::json()).is_number_unsigned())
                return fail("a file without \"path\" or \"size\" in " + name);
            PackageFile pf{f["path"].get<std::string>(), f["size"].get<std::size_t>(), f.value("width", 0),
                           f.value("height", 0)};
            // Must come before the entry is stored, because unpack() joins this path to the root
            // and writes there.
            if (!safeRelative(pf.path)) return fail("'" + pf.path + "' is outside the assets");
            // emplace keeps the first package that names a path. The file still joins this
            // package's list, since its bytes take up room in the package either way.
            p.fileOf.emplace(pf.path, name);
            package.files.push_back(std::move(pf));
        }
    }
}

// The package file and entry of path among those not here yet (the caller holds the mutex).
std::pair<const std::string*, const PackageFile*> laterEntry(Packages& p, std::string_view path) {
    readIndex(p);
    // Looks up one exact key. The pointers it returns point into the maps, so they hold only while
    // the mutex is held and the index is not cleared.
    auto find = [&](const std::string& key) -> std::pair<const std::string*, const PackageFile*> {
        auto it = p.fileOf.find(key);
        if (it == p.fileOf.end()) return {nullptr, nullptr};
        const Package& package = p.byFile[it->second];
        if (package.here) return {nullptr, nullptr};
        for (const auto& f : package.files)
            if (f.path == key) return {&it->second, &f};
        return {nullptr, nullptr};
    };
    // The exact name wins, then the extensions in their order: "UI/Map/a" listed as "UI/Map/a.png"
    // misses with .json, .txt, .js and .lvl before .png hits.
    if (auto hit = find(std::string(path)); hit.first) return hit;
    for (auto ext : kExtensions)
        if (auto hit = find(std::string(path) + std::string(ext)); hit.first) return hit;
    return {nullptr, nullptr};
}

// Writes a package's files under the root; the reason when its bytes do not match its list.
std::optional<std::string> unpack(const std::vector<PackageFile>& files, const std::vector<uint8_t>& bytes) {
    // The sizes are checked before anything is written, so a package of the wrong length changes
    // no file. Sizes of 100 and 50 need exactly 150 bytes, and the second file is then written
    // from offset 100.
    std::size_t total = 0;
    for (const auto& f : files) total += f.size;
    if (total != bytes.size())
        return "it holds " + std::to_string(bytes.size()) + " bytes where its list has " +
               std::to_string(total);
    std::size_t at = 0;
    for (const auto& f : files) {
        const std::filesystem::path target = rootPath() / f.path;
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        // Truncating lets a new try replace what an earlier one left. If the folder could not be
        // made, the stream does not open and the flush below reports it.
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data() + at), static_cast<std::streamsize>(f.size));
        if (!out.flush()) return "'" + target.string() + "' cannot be written";
        at += f.size;
    }
    return std::nullopt;
}

// The end of a package's fetch: its files written (or not), then everyone waiting told.
void arrived(const std::string& name, std::optional<std::vector<uint8_t>> bytes, const std::string& error) {
    Packages& p = packages();
    // The callbacks are moved into these locals under the lock and called after it. The mutex is
    // not recursive, so a callback that asked for another resource under the lock would deadlock.
    std::vector<std::function<void(bool)>> done;
    std::vector<std::function<void()>> then;
    bool ok = false;
    {
        std::lock_guard lock(p.mutex);
        Package& package = p.byFile[name];
        package.fetching = false;
        // Absent bytes mean the fetch itself failed, and error gives the reason; otherwise the
        // outcome of unpack() decides.
        std::optional<std::string> problem = bytes ? unpack(package.files, *bytes) : error;
        ok = !problem;
        if (ok) {
            package.here = true;
            then.swap(package.then);
        } else {
            Log::errorf("The package '{}' did not arrive: {}", name, *problem);
        }
        done.swap(package.done);
    }
    // The whenHere() callbacks run before those of fetch(), so a done callback finds their work
    // finished.
    for (auto& f : then) f();
    for (auto& f : done) f(ok);
}
}  // namespace

std::filesystem::path Resources::rootBeside(const std::filesystem::path& executable) {
    std::error_code ec;
    // For "/usr/games/ferlow" the folders searched are "/usr/games", "/usr" and "/", in that
    // order.
    for (std::filesystem::path dir = executable.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        std::filesystem::path candidate = dir / "share" / appIdentity().folder;
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
        // The parent of "/" is "/" itself, so without this check the loop would not end.
        if (dir == dir.parent_path()) break;
    }
    return {};
}

void Resources::setRoot(std::filesystem::path root) {
    rootPath() = std::move(root);
    Packages& p = packages();
    std::lock_guard lock(p.mutex);
    // The index belongs to the old root, so the next lookup reads the new one's. The fetcher stays
    // as it was set.
    p.read = false;
    p.byFile.clear();
    p.fileOf.clear();
}
const std::filesystem::path& Resources::root() {
    return rootPath();
}

std::optional<std::filesystem::path> Resources::resolve(std::string_view path) {
    std::filesystem::path rel(path);
    if (!safeRelative(rel)) {
        // An empty path gives no result and no error line.
        if (!path.empty()) Log::errorf("Resource path '{}' is outside the assets", path);
        return std::nullopt;
    }
    std::filesystem::path full = rootPath() / rel;
    std::error_code ec;
    if (std::filesystem::is_regular_file(full, ec)) return full;
    for (auto ext : kExtensions) {
        std::filesystem::path candidate = full;
        // Appends to the whole name and replaces nothing, so "level.2" becomes "level.2.json".
        candidate += ext;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    // Any other extension: the first file in the folder whose stem matches.
    std::filesystem::path dir = full.parent_path();
    if (std::filesystem::is_directory(dir, ec)) {
        std::vector<std::filesystem::path> matches;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.is_regular_file() && entry.path().stem() == full.filename())
                matches.push_back(entry.path());
        // Directory iteration has no fixed order; taking the smallest path gives the same file on
        // every run when several stems match.
        if (!matches.empty()) return *std::min_element(matches.begin(), matches.end());
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> Resources::loadBytes(std::string_view path) {
    auto file = resolve(path);
    if (!file) return std::nullopt;
    auto text = readAsset(*file);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

std::optional<std::string> Resources::loadText(std::string_view path) {
    auto file = resolve(path);
    if (!file) return std::nullopt;
    return readAsset(*file);
}

std::optional<nlohmann::json> Resources::loadJson(std::string_view path) {
    auto text = loadText(path);
    if (!text) return std::nullopt;
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded()) {
        Log::errorf("Resource '{}' is not valid JSON", path);
        return std::nullopt;
    }
    return json;
}

std::optional<Resources::LaterFile> Resources::later(std::string_view path) {
    Packages& p = packages();
    std::lock_guard lock(p.mutex);
    auto [name, file] = laterEntry(p, path);
    if (!name) return std::nullopt;
    // The name is copied out here because the pointers must not outlive the lock.
    return LaterFile{*name, file->width, file->height};
}

void Resources::fetch(std::string_view path, std::function<void(bool ok)> done) {
    Packages& p = packages();
    std::string name;
    PackageFetcher fetcher;
    {
        std::lock_guard lock(p.mutex);
        auto entry = laterEntry(p, path);
        if (entry.first) {
            name = *entry.first;
            Package& package = p.byFile[name];
            package.done.push_back(std::move(done));
            // The callback is already queued, so the fetch under way will answer this call too.
            if (package.fetching) return;
            package.fetching = true;
            // Copied so that it can be called without the lock: a fetcher may deliver at once, and
            // arrived() takes the mutex itself.
            fetcher = p.fetcher;
        }
    }
    // An empty name means no pending package holds the path; done has not been moved from in that
    // case.
    if (name.empty()) {
        done(true);
        return;
    }
    if (!fetcher) {
        arrived(name, std::nullopt, "this platform fetches no packages");
        return;
    }
    // The name is captured by value because the arrival may come after this function has returned.
    fetcher(name, [name](std::optional<std::vector<uint8_t>> bytes, const std::string& error) {
        arrived(name, std::move(bytes), error);
    });
}

void Resources::whenHere(std::string_view path, std::function<void()> then) {
    Packages& p = packages();
    std::unique_lock lock(p.mutex);
    auto entry = laterEntry(p, path);
    if (entry.first) {
        // Only queues the callback and starts no fetch; some fetch() call has to bring the
        // package.
        p.byFile[*entry.first].then.push_back(std::move(then));
        return;
    }
    // Released first so that the callback may use these functions itself.
    lock.unlock();
    then();
}

void Resources::setPackageFetcher(PackageFetcher fetcher) {
    Packages& p = packages();
    std::lock_guard lock(p.mutex);
    // Takes effect from the next fetch that starts; one already begun uses its own copy.
    p.fetcher = std::move(fetcher);
}

}  // namespace engine
