#pragma once
// The game's name where the system shows it or keeps its files: ~/.local/share/ferlow,
// ~/.config/ferlow/settings.json, the window titled "Ferlow".
#include "engine/core/AppIdentity.hpp"

namespace ferlow {

inline void useFerlowIdentity() { engine::setAppIdentity({"ferlow", "Ferlow"}); }

}  // namespace ferlow
