#pragma once
// A copy of the game's assets where some pictures travel in packages still to come, as in a
// browser (engine/resources/Resources.hpp), fetched through a fetcher the test answers by hand:
// `asked` names each package file fetched, `pending` delivers the last one asked for.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.hpp"
#include "engine/resources/Resources.hpp"

namespace ferlow::testing {

class LaterPackages {
public:
    LaterPackages() {
        if (root.path().empty()) return;
        std::filesystem::copy(previous, root.path(), std::filesystem::copy_options::recursive);
    }
    ~LaterPackages() {
        engine::Resources::setPackageFetcher({});
        engine::Resources::setRoot(previous);
    }
    bool ready() const { return !root.path().empty(); }

    // Moves the pictures of Worlds/ and UI/Map/ whose names are chosen into the package `file`;
    // its bytes are kept in `bytes`.
    void pack(const std::string& file, std::vector<uint8_t>& bytes,
              const std::function<bool(const std::string&)>& chosen) {
        nlohmann::json files = nlohmann::json::array();
        for (const char* folder : {"Worlds", "UI/Map"})
            for (const auto& entry : std::filesystem::directory_iterator(root.path() / folder)) {
                const std::string name = entry.path().filename().string();
                if (!chosen(name)) continue;
                std::ifstream in(entry.path(), std::ios::binary);
                const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), {});
                files.push_back({{"path", std::string(folder) + "/" + name},
                                 {"size", png.size()},
                                 {"width", (png[18] << 8) | png[19]},
                                 {"height", (png[22] << 8) | png[23]}});
                bytes.insert(bytes.end(), png.begin(), png.end());
                std::filesystem::remove(entry.path());
            }
        index["packages"].push_back({{"file", file}, {"files", files}});
    }
    // Writes the packages' list and makes the copy the asset root.
    void use() {
        std::ofstream(root.path() / "Packages.json") << index.dump();
        engine::Resources::setRoot(root.path());
        engine::Resources::setPackageFetcher(
            [this](const std::string& file, engine::Resources::Arrival arrived) {
                asked.push_back(file);
                pending = std::move(arrived);
            });
    }

    std::vector<std::string> asked;
    engine::Resources::Arrival pending;

private:
    std::filesystem::path previous = engine::Resources::root();
    TempFolder root{"ferlow-packages"};
    nlohmann::json index = {{"packages", nlohmann::json::array()}};
};

}  // namespace ferlow::testing
