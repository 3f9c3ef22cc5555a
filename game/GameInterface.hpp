#pragma once
// How the game's interface moves and answers a press, the same on every screen: the motion
// vocabulary (with the player's saved "reduce motion") and the tap sound of every press of a
// button or a switch. The program puts it in force once, before its first scene, whichever entry
// the run takes (the game from its start-up, the developer's level, a dialogue, the gallery).
namespace ferlow {

void installGameInterface();

}  // namespace ferlow
