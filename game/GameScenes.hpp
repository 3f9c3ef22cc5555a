#pragma once
// The build list of the game: the start-up scene at position 0, the splash at 1, then the
// menus, the level scene and the decorative scenes.
namespace ferlow {

inline constexpr const char* SCENE_NAME_STARTUP = "Startup";

void registerGameScenes();

}  // namespace ferlow
