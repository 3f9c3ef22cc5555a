#pragma once
// A tiny text notation for the note sequences of the music.
//
//   "C5:0.5 E5:0.5 G5:1 r:1 | A4+C5+E5:4"
//
// Each token is a pitch (note name, optional # or b, octave; "r" for a rest) or several pitches
// joined by '+' (a chord), then ':' and a length in beats. '|' marks bars and is ignored.
#include <string>
#include <vector>

#include "tools/sounds/Instruments.hpp"

namespace sounds {

struct Part {
    Instrument instrument;
    double bpm;
    float velocity = 0.8f;
    float pan = 0;
    double legato = 0.95;     // share of each note's length that is held
    double humanize = 0.006;  // random timing offset, seconds
    bool wrap = true;
    int transpose = 0;  // semitones
};

// MIDI number of a note name such as "F#4"; throws std::invalid_argument on a bad name.
int noteNumber(const std::string& name);

// Renders a sequence starting at startBeat; returns the beat after its last token.
double play(Buffer& out, const Part& part, const std::string& sequence, double startBeat, Rng& rng);

// A drum line in steps ('x' full hit, 'o' soft hit, '.' rest), one step = stepBeats.
double steps(Buffer& out, const Part& part, const std::string& pattern, double startBeat, double stepBeats,
             Rng& rng);

inline double beatSeconds(double beats, double bpm) {
    return beats * 60.0 / bpm;
}

}  // namespace sounds
