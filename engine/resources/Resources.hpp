#pragma once
// Resources by path under the asset root. A path with an extension names that file; a path
// without one finds "<root>/<path>" or "<root>/<path>.<ext>". A missing resource gives an empty
// result, never a crash; a path that would leave the asset root is refused.
//
// The root is FERLOW_ASSET_DIR when set, else the nearest "share/ferlow" folder beside or above
// the running program: "/usr/games/ferlow" reads "/usr/share/ferlow", and a build tree carries a
// "share/ferlow" link to the source assets, so a program run from the build finds them too.
// Nothing absolute is compiled in, so an installed tree can be moved anywhere.
//
// Packages that come later: a build may leave some assets out of what is there at the start (the
// browser build fetches the second world's pictures and music the first time that world opens).
// "Packages.json" at the root names them, each package with its files in order, their sizes and
// a picture's size (so a screen can be laid out before its pictures are here):
//   {"packages": [{"file": "efficienza.data",
//                  "files": [{"path": "UI/Map/landscape_efficienza.png", "size": 338355,
//                             "width": 960, "height": 4800}, ...]}]}
// A package file is its files' bytes one after another. Without "Packages.json" (the desktop,
// the tests) every asset is there at the start and nothing below ever waits.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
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

    // A file of a package that has not arrived yet; a picture's size is 0x0 for other files.
    struct LaterFile {
        std::string package;
        int width = 0, height = 0;
    };
    // The package still to come that holds path (named as resolve() takes it), if any.
    static std::optional<LaterFile> later(std::string_view path);
    // Makes the package holding path arrive, then calls done(true): at once when path needs no
    // package (it is there, or no package has it). done(false) when the package could not be
    // fetched or unpacked; a later call tries again. Calls for a package on its way share it.
    static void fetch(std::string_view path, std::function<void(bool ok)> done);
    // Runs then once the package holding path has arrived (never, when it does not).
    static void whenHere(std::string_view path, std::function<void()> then);

    // How a platform fetches a package's file by its name ("efficienza.data"): it calls
    // `arrived` once, on the main thread, with the bytes, or with nothing and the reason.
    using Arrival = std::function<void(std::optional<std::vector<uint8_t>> bytes, const std::string& error)>;
    using PackageFetcher = std::function<void(const std::string& file, Arrival arrived)>;
    static void setPackageFetcher(PackageFetcher fetcher);
};

}  // namespace engine
