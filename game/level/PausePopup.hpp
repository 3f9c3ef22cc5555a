#pragma once
// The level's pause popup: the title, the music and sound switches, and the buttons that go back
// to the level or quit it. It sits on the card every popup shares (Popups).
#include "engine/core/Prefab.hpp"

namespace ferlow {

engine::Prefab pausePopup();

}  // namespace ferlow
