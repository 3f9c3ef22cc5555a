/*
 * Turns text into rendered notes. play() reads pitch tokens, converts names through noteNumber()
 * and calls the part's instrument once per chord note; steps() does the same for drum patterns,
 * one character per step. Both keep a running position in beats and apply random offsets only to
 * the note itself, so timing errors do not build up.
 */
#include "tools/sounds/Score.hpp"

#include <sstream>
#include <stdexcept>

namespace sounds {

int noteNumber(const std::string& name) {
    // Semitones above C, indexed from letter A; A and B come out highest because octave numbers
    // change at C.
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument("bad note: " + name);
    int pc = base[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        ++pc, ++i;
    else if (name[i] == 'b')
        --pc, ++i;
    if (i >= name.size()) throw std::invalid_argument("bad note: " + name);
    const int octave = std::stoi(name.substr(i));
    // Accidentals may cross the octave: F#4 gives 60 + 6 = 66, and B#4 gives 60 + 12 = 72, the
    // same as C5.
    return 12 * (octave + 1) + pc;
}

double play(Buffer& out, const Part& part, const std::string& sequence, double startBeat, Rng& rng) {
    std::istringstream in(sequence);
    std::string token;
    double beat = startBeat;
    while (in >> token) {
        if (token == "|") continue;
        const auto colon = token.find(':');
        if (colon == std::string::npos) throw std::invalid_argument("missing length: " + token);
        const double beats = std::stod(token.substr(colon + 1));
        const std::string pitches = token.substr(0, colon);
        if (pitches != "r") {
            size_t from = 0;
            while (from <= pitches.size()) {
                const auto plus = pitches.find('+', from);
                const std::string one =
                    pitches.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                Note n;
                // Drawn per chord note, so the notes of a chord are slightly spread.
                n.start = beatSeconds(beat, part.bpm) + rng.range(-part.humanize, part.humanize);
                // A note on beat 0 can be drawn early, before the buffer begins.
                if (n.start < 0) n.start = 0;
                n.hz = midiHz(noteNumber(one) + part.transpose);
                n.length = beatSeconds(beats, part.bpm) * part.legato;
                n.velocity = float(part.velocity * rng.range(0.92, 1.0));
                n.pan = part.pan;
                part.instrument(out, n, rng, part.wrap);
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
        }
        // Advances by the written length; legato changes only how long the note is held.
        beat += beats;
    }
    return beat;
}

double steps(Buffer& out, const Part& part, const std::string& pattern, double startBeat, double stepBeats,
             Rng& rng) {
    double beat = startBeat;
    for (char c : pattern) {
        if (c == ' ' || c == '|') continue;
        if (c == 'x' || c == 'o') {
            Note n;
            // Drum hits are only ever delayed, so no clamp at zero is needed.
            n.start = beatSeconds(beat, part.bpm) + rng.range(0, part.humanize);
            n.length = beatSeconds(stepBeats, part.bpm);
            n.velocity = float(part.velocity * (c == 'x' ? 1.0 : 0.5) * rng.range(0.9, 1.0));
            n.pan = part.pan;
            n.hz = 100;
            part.instrument(out, n, rng, part.wrap);
        }
        // Characters other than x, o, space and bar lines pass as silent steps.
        beat += stepBeats;
    }
    return beat;
}

}  // namespace sounds
