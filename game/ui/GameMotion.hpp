#pragma once
// The game's motion vocabulary and touch feedback, in one place: how popups and panels ease in
// and out, how far a button sinks under the finger, how long a scene fade and a pulse last,
// and the tap every button makes. install() puts them in force at start-up; the player's
// "reduce motion" preference keeps only the fades.
#include <string_view>

namespace ferlow {

class GameMotion {
public:
    // The preference that holds the player's choice (1: reduce motion).
    static constexpr std::string_view PreferenceKey = "reduceMotion";
    // The effect that every pressed button plays.
    static constexpr std::string_view TapSound = "button_tap";

    // Sets the vocabulary (from the saved preference) and the tap sound of every press.
    static void install();
    // Applies and saves the player's choice.
    static void setReduced(bool reduced);
    static bool reduced();
};

}  // namespace ferlow
