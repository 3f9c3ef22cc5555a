#pragma once
// The page's HTML input that lies over the game's text field while the player types (see
// WebPlatform): made on first use, hidden when no field wants typing.
#include <functional>
#include <string>

namespace engine::webText {

// `typed` gets the input's text before and after each edit of the player's.
void install(std::function<void(const std::string& before, const std::string& after)> typed);
// Shows the input over the rectangle (CSS pixels from the canvas's top left); `focus` gives it
// the keyboard.
void show(float left, float top, float width, float height, bool focus);
void hide();
void setValue(const std::string& text);
bool focused();

}  // namespace engine::webText
