#pragma once
// The level map's fixed choices: the section names its worlds are opened by (and the text keys
// of their titles), and its two display switches.
#include <string>

namespace ferlow::Constants {

inline const std::string SECTION_BIOMETANO = "biometano";
inline const std::string SECTION_EFFICIENZA_ENERGETICA = "efficienza";
inline const std::string SECTION_LOCKED = "coming_soon";

// Whether the map shows the connector between two levels only once both are won (it keeps the
// look the scene gives it while this is off).
inline constexpr bool DEACTIVATE_CONNECTORS_BETWEEN_LEVELS = false;
// Whether an unplayed level's stars are hidden.
inline constexpr bool DEACTIVATE_STARS_UNPLAYED_LEVELS = true;

}  // namespace ferlow::Constants
