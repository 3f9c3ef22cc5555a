#pragma once
// Resources by path under the asset root. A path with an extension names that file; a path
// without one finds "<root>/<path>" or "<root>/<path>.<ext>". A missing resource gives an empty
// result, never a crash; a path that would leave the asset root is refused.
//
// The root is FERLOW_ASSET_DIR when set, else the nearest "share/ferlow" folder beside or above
// the running program: "/usr/games/ferlow" reads "/usr/share/ferlow", and a build tree carries a
// "share/ferlow" link to the source assets, so a program run from the build finds them too.
// Nothing absolute is compiled in, so an installed tree can be moved anywhere.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
    static void setRoot(std::filesystem::path root);
    // The nearest "share/ferlow" folder in the program's folder or one of its parents; empty
    // when there is none.
    static std::filesystem::path rootBeside(const std::filesystem::path& executable);
    static const std::filesystem::path& root();
    static std::optional<std::filesystem::path> resolve(std::string_view path);
    static std::optional<std::string> loadText(std::string_view path);
    static std::optional<std::vector<uint8_t>> loadBytes(std::string_view path);
    // A data resource: the JSON text at path, parsed (empty when missing or not valid JSON).
    static std::optional<nlohmann::json> loadJson(std::string_view path);
};

}  // namespace engine
