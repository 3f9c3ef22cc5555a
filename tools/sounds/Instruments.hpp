#pragma once
// The instruments of the game's music and jingles. Each one renders a single note into a buffer
// at a start time; `wrap` folds whatever rings past the end back to the start (for loops).
#include "tools/sounds/Dsp.hpp"

namespace sounds {

struct Note {
    double start = 0;  // seconds
    double hz = 440;
    double length = 0.5;  // seconds held
    float velocity = 1;   // 0..1
    float pan = 0;        // -1 left .. +1 right
};

using Instrument = void (*)(Buffer& out, const Note& note, Rng& rng, bool wrap);

// Tuned wooden bar: a round fundamental with the bar's fourth and tenth partials.
void mallet(Buffer& out, const Note& n, Rng& rng, bool wrap);
// Electric piano (two-operator FM, ratio 1) with a short tine.
void epiano(Buffer& out, const Note& n, Rng& rng, bool wrap);
// Soft pad: three detuned saws through a gentle low-pass, slow attack.
void softPad(Buffer& out, const Note& n, Rng& rng, bool wrap);
// Round electric bass: sine with a little second harmonic, plucked envelope.
void roundBass(Buffer& out, const Note& n, Rng& rng, bool wrap);
// Plucked string (Karplus-Strong) with a small wooden body.
void guitar(Buffer& out, const Note& n, Rng& rng, bool wrap);
// Wooden flute / tin whistle: few harmonics, delayed vibrato, breath.
void flute(Buffer& out, const Note& n, Rng& rng, bool wrap);
// Accordion-like reed pair, slightly detuned for the warm "musette" beat.
void reed(Buffer& out, const Note& n, Rng& rng, bool wrap);
// Bright synth pluck with a snapping filter.
void synthPluck(Buffer& out, const Note& n, Rng& rng, bool wrap);
// Wide pad of five detuned saws.
void superSaw(Buffer& out, const Note& n, Rng& rng, bool wrap);
// FM bell / chime.
void bell(Buffer& out, const Note& n, Rng& rng, bool wrap);
// Clean sub bass.
void subBass(Buffer& out, const Note& n, Rng& rng, bool wrap);

// Percussion (hz and length are ignored where they make no sense).
void kick(Buffer& out, const Note& n, Rng& rng, bool wrap);
void clap(Buffer& out, const Note& n, Rng& rng, bool wrap);
void hatClosed(Buffer& out, const Note& n, Rng& rng, bool wrap);
void hatOpen(Buffer& out, const Note& n, Rng& rng, bool wrap);
void shaker(Buffer& out, const Note& n, Rng& rng, bool wrap);
void tambourine(Buffer& out, const Note& n, Rng& rng, bool wrap);
void rim(Buffer& out, const Note& n, Rng& rng, bool wrap);
void softKick(Buffer& out, const Note& n, Rng& rng, bool wrap);

}  // namespace sounds
