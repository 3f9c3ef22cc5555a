/*
 * Parses the message colours once, during static initialization, each with a fallback.
 */
#include "game/ui/MessageColors.hpp"

namespace ferlow::Constants {

// Static initializers in other source files must not read these constants, as they may run
// earlier.
const engine::Color ErrorColor = parseColor("#fe0000", engine::Color(1, 0, 0, 1));
const engine::Color InfoColor = parseColor("#004c97", engine::Color(0, 0, 1, 1));

engine::Color parseColor(const std::string& hex, engine::Color fallback) {
    return engine::Color::fromHex(hex).value_or(fallback);
}

}  // namespace ferlow::Constants
