#pragma once
// The list of every sound the generator makes, with the file it goes to (relative to
// assets/Sounds, without extension).
#include <functional>
#include <string>
#include <vector>

#include "tools/sounds/Dsp.hpp"

namespace sounds {

struct SoundDef {
    std::string path;  // e.g. "UI/menu_window_open"
    double quality;    // Vorbis quality for oggenc
    std::function<Buffer()> render;
};

void addMusic(std::vector<SoundDef>& out);
void addEffects(std::vector<SoundDef>& out);

// Shared finishing steps.
// Scales a buffer so its loudest sample sits at peakDb (dBFS).
void normalizePeak(Buffer& b, double peakDb);
// Echo taps folded around the loop (ping-pong between the sides when the buffer is stereo).
void echo(Buffer& b, double delaySeconds, float feedback, int taps, bool wrap);

}  // namespace sounds
