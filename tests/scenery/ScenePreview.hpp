#pragma once
// Renders a decorative scene the way the level screen shows it: the tilted orthographic view,
// the board raised under a grid of plain tiles, the generator run on the scene's own level.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

namespace scenery {

// Writes <build>/test-output/scenery/<scene><suffix>.png and returns its path ("" on failure).
// orthoSize 0 fits the grid's width, as the level's camera fit does; the play zoom is 2.5.
std::string previewPicture(const std::string& scene, glm::ivec2 size, std::uint32_t seed = 1,
                           const std::string& suffix = "", float orthoSize = 0.0f);

}  // namespace scenery
