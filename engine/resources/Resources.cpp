#include "engine/resources/Resources.hpp"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/AppIdentity.hpp"
#include "engine/core/FileRead.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
std::filesystem::path& rootPath() {
    static std::filesystem::path root = [] {
        if (const char* env = std::getenv("FERLOW_ASSET_DIR"); env && *env) return std::filesystem::path(env);
        std::error_code ec;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::filesystem::path() : Resources::rootBeside(self);
    }();
    return root;
}

// Extensions tried, in order, for a path given without one.
constexpr std::string_view kExtensions[] = {".json", ".txt", ".js",  ".lvl",  ".png",
                                            ".ogg",  ".wav", ".mp4", ".webm", ".svg"};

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
}  // namespace

std::filesystem::path Resources::rootBeside(const std::filesystem::path& executable) {
    std::error_code ec;
    for (std::filesystem::path dir = executable.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        std::filesystem::path candidate = dir / "share" / appIdentity().folder;
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
        if (dir == dir.parent_path()) break;
    }
    return {};
}

void Resources::setRoot(std::filesystem::path root) {
    rootPath() = std::move(root);
}
const std::filesystem::path& Resources::root() {
    return rootPath();
}

std::optional<std::filesystem::path> Resources::resolve(std::string_view path) {
    std::filesystem::path rel(path);
    if (!safeRelative(rel)) {
        if (!path.empty()) Log::errorf("Resource path '{}' is outside the assets", path);
        return std::nullopt;
    }
    std::filesystem::path full = rootPath() / rel;
    std::error_code ec;
    if (std::filesystem::is_regular_file(full, ec)) return full;
    for (auto ext : kExtensions) {
        std::filesystem::path candidate = full;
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

}  // namespace engine
