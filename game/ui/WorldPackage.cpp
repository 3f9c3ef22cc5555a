#include "game/ui/WorldPackage.hpp"

#include <string>
#include <utility>

#include "engine/resources/Resources.hpp"

namespace ferlow {

namespace {

// A world's map stands for its package: the map, the world's pictures, music and weather loops
// travel together (web/assemble).
std::string mapOf(int world) {
    switch (world) {
        case 0:
            return "UI/Map/landscape_biometano";
        case 1:
            return "UI/Map/landscape_efficienza";
    }
    return {};
}

}  // namespace

bool worldHere(int world) {
    const std::string map = mapOf(world);
    return map.empty() || !engine::Resources::later(map);
}

void fetchWorld(int world, std::function<void(bool ok)> done) {
    const std::string map = mapOf(world);
    if (map.empty()) {
        done(true);
        return;
    }
    engine::Resources::fetch(map, std::move(done));
}

}  // namespace ferlow
