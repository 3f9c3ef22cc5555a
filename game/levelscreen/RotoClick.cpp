#include "game/levelscreen/RotoClick.hpp"

namespace ferlow {

// The tap handling arrives with the level runtime; until then the component does nothing.
void RotoClick::update() {}

}  // namespace ferlow
