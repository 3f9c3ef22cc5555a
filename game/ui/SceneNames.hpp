#pragma once
// The names of the screens' scenes in the build list: every screen that opens another names it
// from here, and the build list registers each builder under the same name.
#include <string>

namespace ferlow::Constants {

inline const std::string SCENE_NAME_SPLASH = "0_Splash";
inline const std::string SCENE_NAME_MAIN_MENU = "1_MainMenu";
inline const std::string SCENE_NAME_LEVEL_PLAYER = "2_LevelPlayer";
inline const std::string SCENE_NICKNAME = "3_Nickname";

}  // namespace ferlow::Constants
