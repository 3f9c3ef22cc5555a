#pragma once
// In a browser the second world's pictures, music and weather come in a package of their own,
// fetched the first time that world opens. Every screen of a world asks here before it builds
// (the menu's world page and map, and the level scene for each of its levels however it was
// entered), showing its loader meanwhile; on the desktop every world is always here.
#include <functional>

namespace ferlow {

// True when world's files are here (also for a world that no package holds).
bool worldHere(int world);
// Makes world's package arrive, then calls done(true); at once when it is here. done(false) when
// it cannot come (no network, a broken package); a later call tries again.
void fetchWorld(int world, std::function<void(bool ok)> done);

}  // namespace ferlow
