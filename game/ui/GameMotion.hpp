#pragma once
// The game's motion vocabulary, in one place: how popups and panels ease in and out, how far a
// button sinks under the finger, how long a scene fade and a pulse last. install() puts it in
// force (installGameInterface() calls it once per run, whichever screen the run starts on); the
// player's "reduce motion" preference keeps only the fades.
#include <string_view>

namespace ferlow {

class GameMotion {
public:
    // The preference that holds the player's choice (1: reduce motion).
    static constexpr std::string_view PreferenceKey = "reduceMotion";
    // Sets the vocabulary, reduced or not as the saved preference says.
    static void install();
    // Applies and saves the player's choice.
    static void setReduced(bool reduced);
    static bool reduced();
};

}  // namespace ferlow
