#pragma once
// The global debug switch: when on, the game writes its extra detail lines. Off in every build
// we ship; a developer (or a test of those lines) turns it on. It lives with the rules, the
// lowest layer of the game, so every screen and the rules themselves read the same switch.
namespace ferlow::Constants {

inline bool debugEnabled = false;

}  // namespace ferlow::Constants
