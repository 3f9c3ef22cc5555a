// The game's sound effects. One family of sounds per kind of event: airy whooshes for panels,
// wooden clicks for moves, bells in C major for rewards, low mechanical hums for the vehicles,
// and seamless noise beds for the weather.
#include <algorithm>
#include <array>
#include <vector>

#include "tools/sounds/Catalog.hpp"
#include "tools/sounds/Instruments.hpp"

namespace sounds {
namespace {

// Calls fn once per frame, in order, with the time in seconds. The lambdas passed in rely on that
// order: they keep running phases, filters and random streams between calls. A length of 0.07 s
// gives 3087 frames.
template <class Fn>
Buffer renderMono(double seconds, Fn fn) {
    Buffer b(size_t(frameAt(seconds)), false);
    for (size_t i = 0; i < b.frames(); ++i) b.l[i] = float(fn(double(i) / kRate));
    return b;
}

// Adds a small room after the dry sound and trims the tail once it has died away.
Buffer withRoom(const Buffer& dry, double tail, double room, double damping, float wet) {
    // The buffer is made longer by the tail up front, so the reverb has somewhere to ring after
    // the dry sound ends.
    Buffer out(dry.frames() + size_t(frameAt(tail)), dry.stereo);
    out.mixIn(dry, 0, 1.0f);
    // A separate copy feeds the reverb, so its input stays unchanged while out is being written.
    const Buffer send = out;
    reverbLoop(send, out, room, damping, wet, false);
    // The threshold follows the sound's own peak, so the trim point does not depend on how loud
    // the sound is before it is normalized.
    const float floor = out.peak() * 0.0005f;  // -66 dB
    size_t end = out.frames();
    // Stops at the last frame that is still audible on either side, and keeps at least 0.05 s
    // (2205 frames) when the buffer is that long.
    while (end > size_t(frameAt(0.05)) && std::fabs(out.l[end - 1]) < floor &&
           (!out.stereo || std::fabs(out.r[end - 1]) < floor))
        --end;
    out.l.resize(end);
    if (out.stereo) out.r.resize(end);
    // Trimming can leave a small step at the cut, so the last 40 ms are faded. The loop counts
    // back from the end: i = 0 is the last frame and gets gain 0.
    const size_t fade = std::min<size_t>(end, size_t(frameAt(0.04)));
    for (size_t i = 0; i < fade; ++i) {
        const float g = float(i) / float(fade);
        out.l[end - 1 - i] *= g;
        if (out.stereo) out.r[end - 1 - i] *= g;
    }
    return out;
}

// Fades the last seconds of a dry sound, so ringing notes end gently where the buffer ends.
void fadeTail(Buffer& b, double seconds) {
    // Limited to the buffer's length, so a short sound is faded over its whole length. The gain is
    // a raised cosine counted back from the end: 0 at the last frame, 0.5 halfway through the
    // fade.
    const size_t n = std::min(b.frames(), size_t(frameAt(seconds)));
    for (size_t i = 0; i < n; ++i) {
        const float g = float(0.5 - 0.5 * std::cos(kPi * double(i) / double(n)));
        b.l[b.frames() - 1 - i] *= g;
        if (b.stereo) b.r[b.frames() - 1 - i] *= g;
    }
}

// Moves by equal ratios rather than equal steps, which the ear hears as an even glide: halfway
// from 350 to 2600 is about 954, not 1475. Both ends must be positive. Past x = 1 the value holds
// at the end frequency, and callers use this to finish a sweep early.
double expSweep(double from, double to, double x) {
    x = std::clamp(x, 0.0, 1.0);
    return from * std::pow(to / from, x);
}

// Adds one named note to the buffer. The name must be a capital A to G, an optional # or b, and a
// single octave digit. "G5" gives 12 * (5 + 1) + 7 = 79. Each call starts its own random stream
// from the seed, so changing one note leaves the others as they were.
void note(Buffer& b, Instrument inst, double start, const char* name, double length, float vel,
          uint64_t seed) {
    // Semitones above C, indexed from the letter A. A and B come out as 9 and 11 because octave
    // numbers change at C.
    static const std::array<int, 7> base = {9, 11, 0, 2, 4, 5, 7};
    int pc = base[size_t(name[0] - 'A')];
    size_t i = 1;
    if (name[i] == '#')
        ++pc, ++i;
    else if (name[i] == 'b')
        --pc, ++i;
    const int midi = 12 * (name[i] - '0' + 1) + pc;
    Rng rng(seed);
    Note n;
    n.start = start;
    n.hz = midiHz(midi);
    n.length = length;
    n.velocity = vel;
    inst(b, n, rng, false);
}

// Runs a filter chain over a loop twice and keeps the second pass, so the filter's state at the
// start is the one the end of the loop leaves: no seam.
template <class Fn>
std::vector<float> circular(const std::vector<float>& in, Fn fn) {
    // fn has to keep its filter state outside itself, so that the state survives from the first
    // pass to the second. The index starts again at 0 on each pass, so modulation computed from it
    // repeats exactly.
    std::vector<float> out(in.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < in.size(); ++i) {
            const float y = float(fn(in[i], i));
            if (pass == 1) out[i] = y;
        }
    return out;
}

// Takes n draws from the caller's stream, so two calls in a row give different noise. The stereo
// beds use this to get unrelated left and right sides.
std::vector<float> whiteNoise(size_t n, Rng& rng) {
    std::vector<float> v(n);
    for (float& x : v) x = float(rng.noise());
    return v;
}

// A short burst of band-passed noise: drops, grains, clatter.
void grain(Buffer& b, long at, double centre, double q, double tau, float amp, float pan, Rng& rng,
           bool wrap) {
    // The filter is local, so each grain starts from silence and overlapping grains do not disturb
    // one another.
    Biquad bp;
    bp.set(Biquad::Kind::BandPass, centre, q);
    // After six time constants the decay is down to about 0.25 %, so the burst can stop there. A
    // tau of 0.004 s gives 24 ms, or 1058 frames.
    const long n = frameAt(tau * 6);
    for (long i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double e = std::min(1.0, t / 0.0004) * std::exp(-t / tau);
        // Uses one draw per frame from the shared stream. Changing a grain's tau therefore also
        // changes the random values that everything after it receives.
        b.addMono(at + i, float(amp * bp.process(rng.noise()) * e), pan, wrap);
    }
}

// ----------------------------------------------------------------------------------- panels
Buffer whoosh(double len, double fromHz, double toHz, double peakAt, double toneFrom, double toneTo,
              uint64_t seed) {
    // Pink noise goes through two moving band-pass filters with a faint gliding tone on top.
    // peakAt is the time of the loudest moment and must lie between 0 and len.
    Rng rng(seed);
    Pink pink;
    Biquad bp, bp2;
    double tonePhase = 0;
    return renderMono(len, [&](double t) {
        // The filter sweep is complete at 85 % of the length; expSweep holds the end frequency for
        // the rest.
        const double x = t / (len * 0.85);
        // New coefficients are computed about once every 16 samples, which saves work and is still
        // fine enough for a smooth sweep. The test is true at t = 0, so both filters are set
        // before they process their first sample.
        if ((long(t * kRate) & 15) == 0) {
            bp.set(Biquad::Kind::BandPass, expSweep(fromHz, toHz, x), 1.3);
            bp2.set(Biquad::Kind::BandPass, expSweep(fromHz, toHz, x) * 2.1, 2.0);
        }
        // A squared quarter sine rises to 1 at peakAt and a squared quarter cosine falls from 1 to
        // 0 at len, so the two halves meet without a jump.
        double env;
        if (t < peakAt)
            env = std::pow(std::sin(kPi / 2 * t / peakAt), 2);
        else
            env = std::pow(std::cos(kPi / 2 * std::min(1.0, (t - peakAt) / (len - peakAt))), 2);
        const double p = pink.next(rng);
        double v = 2.6 * bp.process(p) + 1.0 * bp2.process(p);
        // The phase is summed step by step because the frequency keeps changing; frequency divided
        // by the sample rate is the cycles covered by one sample.
        tonePhase += expSweep(toneFrom, toneTo, t / len) / kRate;
        v += 0.1 * std::sin(kTwoPi * tonePhase) * std::pow(std::sin(kPi * std::min(1.0, t / len)), 2);
        return v * env;
    });
}

// Rises in pitch and peaks late, at 0.17 s. Normalizing comes last, here and in the sounds below,
// because the added room changes the peak.
Buffer windowOpen() {
    Buffer b = whoosh(0.42, 350, 2600, 0.17, 520, 790, 11);
    b = withRoom(b, 0.3, 0.4, 0.6, 0.5f);
    normalizePeak(b, -5);
    return b;
}

// The counterpart of opening: the sweep and the tone fall, and the peak comes early, at 0.07 s.
Buffer windowClose() {
    Buffer b = whoosh(0.36, 2400, 380, 0.07, 780, 500, 12);
    b = withRoom(b, 0.25, 0.4, 0.6, 0.5f);
    normalizePeak(b, -5);
    return b;
}

// White noise makes this brighter than the pink whoosh. The sweep reaches 4800 Hz at 0.2 s and
// holds it for the last 0.06 s, and the cubed cosine drops away faster than the squared one of the
// whoosh.
Buffer swipe() {
    Rng rng(13);
    Biquad bp, hp;
    hp.set(Biquad::Kind::HighPass, 500, 0.7);
    const double len = 0.26;
    Buffer b = renderMono(len, [&](double t) {
        if ((long(t * kRate) & 15) == 0) bp.set(Biquad::Kind::BandPass, expSweep(900, 4800, t / 0.2), 0.9);
        const double env = t < 0.045
                               ? std::pow(std::sin(kPi / 2 * t / 0.045), 2)
                               : std::pow(std::cos(kPi / 2 * std::min(1.0, (t - 0.045) / (len - 0.045))), 3);
        return hp.process(bp.process(rng.noise())) * env;
    });
    b = withRoom(b, 0.2, 0.3, 0.6, 0.4f);
    normalizePeak(b, -6);
    return b;
}

// A button's tap: a soft, round "pop" that falls a fifth in pitch, short enough to sit under
// the whoosh of a window opening a moment later.
Buffer tap() {
    const double len = 0.07;
    double phase = 0;
    Buffer b = renderMono(len, [&](double t) {
        // The glide is over after 30 ms, when the decay has brought the tone down to about 15 %,
        // so the pitch drop is heard and the settled pitch hardly is.
        phase += expSweep(880, 590, std::min(1.0, t / 0.03)) / kRate;
        const double a = std::min(1.0, t / 0.0015);
        double v = std::sin(kTwoPi * phase) * std::exp(-t / 0.016);
        // The octave above reuses the same phase, doubled, so it follows the glide exactly. It
        // dies away sooner, which leaves a rounder end.
        v += 0.18 * std::sin(kTwoPi * 2 * phase) * std::exp(-t / 0.006);
        return a * v * fadeEdges(t, len, 0, 0.015);
    });
    b = withRoom(b, 0.08, 0.2, 0.7, 0.15f);
    normalizePeak(b, -9);
    return b;
}

// ----------------------------------------------------------------------------------- moves
Buffer click() {
    Rng rng(21);
    Biquad bp;
    bp.set(Biquad::Kind::BandPass, 3000, 1.5);
    Buffer b = renderMono(0.09, [&](double t) {
        const double a = std::min(1.0, t / 0.0003);
        // The partials are not multiples of one pitch, so the result is a knock rather than a
        // note. Each has its own decay: 410 Hz lasts longest, as the body, and the noise is gone
        // in a few milliseconds, as the strike.
        double v = 0.6 * std::sin(kTwoPi * 1250 * t) * std::exp(-t / 0.010);
        v += 0.22 * std::sin(kTwoPi * 2630 * t) * std::exp(-t / 0.005);
        v += 0.5 * std::sin(kTwoPi * 410 * t) * std::exp(-t / 0.018);
        v += 0.35 * bp.process(rng.noise()) * std::exp(-t / 0.0025);
        return a * v * fadeEdges(t, 0.09, 0, 0.01);
    });
    b = withRoom(b, 0.12, 0.2, 0.7, 0.25f);
    normalizePeak(b, -4);
    return b;
}

// Two falling notes, G5 then D5, with a quiet sine sliding down under them to suggest going back.
Buffer undo() {
    Buffer b(size_t(frameAt(1.0)), false);
    note(b, mallet, 0.0, "G5", 0.08, 0.8f, 31);
    note(b, mallet, 0.085, "D5", 0.2, 0.7f, 32);
    double phase = 0;
    for (long i = 0; i < frameAt(0.14); ++i) {
        const double t = double(i) / kRate;
        phase += expSweep(900, 420, t / 0.14) / kRate;
        b.l[size_t(i)] += float(0.12 * std::sin(kTwoPi * phase) * fadeEdges(t, 0.14, 0.005, 0.08));
    }
    // Covers the last 0.6 s of the 1 s buffer, so it begins at 0.4 s. It must come before the
    // room: faded afterwards, the reverb tail would be cut down instead of the notes.
    fadeTail(b, 0.6);
    b = withRoom(b, 0.3, 0.4, 0.5, 0.4f);
    normalizePeak(b, -4);
    return b;
}

Buffer restart() {
    Buffer b(size_t(frameAt(1.2)), false);
    const char* notes[] = {"C6", "A5", "F5", "D5", "C5"};
    // Five falling notes 50 ms apart, the last starting at 0.2 s, with velocity easing from 0.75
    // to 0.55.
    for (int i = 0; i < 5; ++i)
        note(b, mallet, 0.05 * i, notes[i], 0.06, 0.75f - 0.05f * i, uint64_t(41 + i));
    const Buffer w = whoosh(0.35, 2200, 400, 0.08, 600, 400, 45);
    b.mixIn(w, 0, 0.35f);
    fadeTail(b, 0.6);
    b = withRoom(b, 0.4, 0.45, 0.5, 0.45f);
    normalizePeak(b, -4);
    return b;
}

// ----------------------------------------------------------------------------------- jingles
void sparkles(Buffer& b, double from, double to, int count, float vel, uint64_t seed) {
    // With only these five pitches, a random pick cannot clash with the C major chords or with
    // another pick.
    static const char* pentatonic[] = {"C7", "D7", "E7", "G7", "A7"};
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Each note gets its own slot and moves by at most 80 % of it, so the notes stay in order
        // and none starts after the end time. Seven notes from 0.35 to 0.95 s have slots of about
        // 86 ms and shift by less than 69 ms.
        const double t = from + (to - from) * (double(i) + rng.uniform() * 0.8) / count;
        note(b, bell, t, pentatonic[rng.next() % 5], 0.05, float(vel * (1.0 - 0.6 * i / count)), rng.next());
    }
}

// Climbs a C major chord at 70 ms steps, each mallet note doubled by a softer bell. The fourth
// note starts at 0.21 s and the two closing bells follow together at 0.29 s.
Buffer levelStart() {
    Buffer b(size_t(frameAt(2.2)), false);
    const char* notes[] = {"C5", "E5", "G5", "C6"};
    for (int i = 0; i < 4; ++i) {
        note(b, mallet, 0.07 * i, notes[i], 0.1, 0.8f, uint64_t(51 + i));
        note(b, bell, 0.07 * i, notes[i], 0.1, 0.25f, uint64_t(61 + i));
    }
    note(b, bell, 0.29, "E6", 0.3, 0.35f, 71);
    note(b, bell, 0.29, "C6", 0.3, 0.3f, 72);
    fadeTail(b, 0.6);
    b = withRoom(b, 0.8, 0.55, 0.45, 0.5f);
    normalizePeak(b, -3);
    return b;
}

Buffer levelUnlock() {
    Buffer b(size_t(frameAt(2.6)), false);
    // the latch: two small metal clicks
    for (double at : {0.0, 0.055}) {
        // Each click lasts 50 ms and the second starts at 55 ms, so they stay two separate sounds.
        const long s = frameAt(at);
        for (long i = 0; i < frameAt(0.05); ++i) {
            const double t = double(i) / kRate;
            const double v = 0.5 * std::sin(kTwoPi * 2850 * t) * std::exp(-t / 0.006) +
                             0.4 * std::sin(kTwoPi * 880 * t) * std::exp(-t / 0.012);
            b.add(s + i, float(v * std::min(1.0, t / 0.0003)), 0);
        }
    }
    const char* notes[] = {"G5", "B5", "D6", "G6"};
    // The bells start at 0.13 s, once the latch is finished, and the last one enters at 0.28 s,
    // ahead of the sparkles at 0.35 s.
    for (int i = 0; i < 4; ++i) note(b, bell, 0.13 + 0.05 * i, notes[i], 0.2, 0.6f, uint64_t(81 + i));
    sparkles(b, 0.35, 0.95, 7, 0.3f, 85);
    fadeTail(b, 0.6);
    b = withRoom(b, 0.9, 0.6, 0.4, 0.5f);
    normalizePeak(b, -3);
    return b;
}

Buffer levelEnd() {
    Buffer b(size_t(frameAt(3.2)), false);
    const char* run[] = {"C5", "E5", "G5"};
    // The run starts notes at 0, 0.09 and 0.18 s and leads into 0.3 s, where chord, bells and
    // mallet all strike together.
    for (int i = 0; i < 3; ++i) note(b, mallet, 0.09 * i, run[i], 0.12, 0.8f, uint64_t(91 + i));
    for (const char* n : {"C5", "E5", "G5", "C6"}) note(b, epiano, 0.3, n, 0.9, 0.45f, 95);
    note(b, bell, 0.3, "C6", 0.5, 0.45f, 96);
    note(b, bell, 0.3, "G6", 0.5, 0.3f, 97);
    note(b, mallet, 0.3, "C6", 0.3, 0.7f, 98);
    sparkles(b, 0.45, 1.3, 8, 0.25f, 99);
    fadeTail(b, 0.6);
    b = withRoom(b, 1.0, 0.65, 0.4, 0.5f);
    normalizePeak(b, -2);
    return b;
}

// The three reward stars share this shape and differ in pitch. The last one adds a high G7 and six
// sparkles instead of three, spread over a longer time. It uses seed to seed + 3, so callers must
// space their seeds by at least four to keep the streams apart.
Buffer star(const char* pitch, const char* below, bool last, uint64_t seed) {
    Buffer b(size_t(frameAt(2.4)), false);
    note(b, bell, 0, pitch, 0.3, 0.9f, seed);
    note(b, mallet, 0, below, 0.2, 0.5f, seed + 1);
    if (last) note(b, bell, 0.06, "G7", 0.3, 0.35f, seed + 2);
    sparkles(b, 0.08, last ? 0.7 : 0.45, last ? 6 : 3, 0.2f, seed + 3);
    fadeTail(b, 0.6);
    b = withRoom(b, 0.8, 0.55, 0.4, 0.45f);
    normalizePeak(b, -3);
    return b;
}

// ----------------------------------------------------------------------------------- ground
Buffer groundMove() {
    Rng rng(111);
    const double len = 1.3;
    OnePole leak, lp1, lp2;
    leak.setLowPass(30);
    lp1.setLowPass(160);
    lp2.setLowPass(160);
    double brown = 0, phase = 0;
    Buffer b = renderMono(len, [&](double t) {
        // Each step keeps 99.5 % of the old value and adds a little noise, which favours low
        // frequencies. The small loss also keeps the sum from drifting: it cannot go beyond 10
        // either way.
        brown = 0.995 * brown + 0.05 * rng.noise();
        // Two equal low-pass stages in a row cut the highs more steeply than one would.
        const double rumble = lp2.lowPass(lp1.lowPass(brown)) * 6.0;
        phase += expSweep(42, 58, t / len) / kRate;
        const double sub = 0.35 * std::sin(kTwoPi * phase);
        return (rumble + sub) * fadeEdges(t, len, 0.2, 0.45);
    });
    // gravel settling: grains that thin out
    for (int i = 0; i < 70; ++i) {
        // The power crowds the grains towards the start: a draw of 0.5 lands at about 0.44 s
        // instead of 0.575 s. Grains last at most 48 ms, so the 0.15 s kept free lets the last one
        // finish inside the buffer.
        const double t = std::pow(rng.uniform(), 1.4) * (len - 0.15);
        // Grains follow a fade much like that of the rumble, so none sticks out at the quiet
        // edges.
        const float amp = float(rng.range(0.05, 0.22) * fadeEdges(t, len, 0.15, 0.4));
        grain(b, frameAt(t), rng.range(700, 2300), 1.2, rng.range(0.003, 0.008), amp, 0, rng, false);
    }
    normalizePeak(b, -4);
    return b;
}

// ----------------------------------------------------------------------------------- weather
// Both beds are exactly 12 s; every modulation has a whole number of cycles in the loop and the
// filters run circularly, so the end flows into the start.
constexpr double kBed = 12.0;

// Builds a steady hiss for each side, scatters drops and plinks over both, then adds reverb and
// sets the level. Whatever is mixed in after the hiss has to wrap round the end, or the loop would
// have a gap there.
Buffer rain() {
    Rng rng(121);
    const size_t n = size_t(frameAt(kBed));
    Buffer b(n, true);
    for (int c = 0; c < 2; ++c) {
        const auto white = whiteNoise(n, rng);
        Biquad hp, lp, lp2;
        hp.set(Biquad::Kind::HighPass, 380, 0.7);
        lp.set(Biquad::Kind::LowPass, 5200, 0.7);
        lp2.set(Biquad::Kind::LowPass, 700, 0.7);
        // Each side draws its own phase, so the swells of left and right do not move together.
        const double ph = rng.uniform();
        const auto hiss = circular(white, [&](float x, size_t i) {
            const double t = double(i) / kRate;
            // Two and five cycles per loop bring both sines back to their starting value at 12 s.
            // Together they move the level between 0.82 and 1.18.
            const double swell = 1.0 + 0.12 * std::sin(kTwoPi * (2 * t / kBed + ph)) +
                                 0.06 * std::sin(kTwoPi * (5 * t / kBed + ph));
            // The first path is the bright hiss between 380 and 5200 Hz; the second adds a dull
            // body below 700 Hz.
            return (0.22 * lp.process(hp.process(x)) + 0.35 * lp2.process(x)) * swell;
        });
        auto& ch = c == 0 ? b.l : b.r;
        for (size_t i = 0; i < n; ++i) ch[i] += hiss[i];
    }
    // drops on leaves and roofs: many tiny ticks, a few puddle plinks
    for (int i = 0; i < int(kBed * 55); ++i) {
        // A drop may start on any frame, even the last one; its remainder then sounds at the start
        // of the loop. There are 12 * 55 = 660 of them.
        const long at = long(rng.uniform() * double(n));
        // Cubing the draw makes most drops faint and a few loud: 0.5 gives about 0.07, while the
        // upper limit is 0.26.
        const float amp = float(0.04 + 0.22 * std::pow(rng.uniform(), 3));
        grain(b, at, rng.range(1800, 7000), 1.5, rng.range(0.0012, 0.0035), amp, float(rng.range(-0.9, 0.9)),
              rng, true);
    }
    for (int i = 0; i < int(kBed * 3); ++i) {
        const long at = long(rng.uniform() * double(n));
        const double f0 = rng.range(1100, 2600);
        const float amp = float(rng.range(0.03, 0.08));
        const float pan = float(rng.range(-0.8, 0.8));
        double phase = 0;
        for (long k = 0; k < frameAt(0.06); ++k) {
            const double t = double(k) / kRate;
            // The pitch climbs by 35 % in the first 20 ms and then stays, for example from 2000 to
            // 2700 Hz, which gives the plink its upward bend.
            phase += f0 * (1 + 0.35 * std::min(1.0, t / 0.02)) / kRate;
            b.addMono(
                at + k,
                float(amp * std::sin(kTwoPi * phase) * std::exp(-t / 0.012) * std::min(1.0, t / 0.0005)), pan,
                true);
        }
    }
    Buffer out = b;
    reverbLoop(b, out, 0.5, 0.5, 0.35f, true);
    // The level is set by average power, as suits a continuous sound; a single loud drop would
    // decide a peak measurement. The limiter has to follow the scaling, since its knee and ceiling
    // are absolute levels.
    const double rms = out.rms();
    out.scale(float(dbToGain(-21) / rms));
    for (float& v : out.l) v = softLimit(v);
    for (float& v : out.r) v = softLimit(v);
    return out;
}

Buffer wind() {
    Rng rng(131);
    const size_t n = size_t(frameAt(kBed));
    Buffer b(n, true);
    for (int c = 0; c < 2; ++c) {
        const auto white = whiteNoise(n, rng);
        std::array<double, 4> ph;
        // Four phases for each side let the gusts wander between left and right instead of pulsing
        // in the middle.
        for (double& p : ph) p = rng.uniform();
        Biquad broad, whistle, low;
        low.set(Biquad::Kind::LowPass, 130, 0.7);
        const auto out = circular(white, [&](float x, size_t i) {
            const double t = double(i) / kRate;
            // One slow control value, within -1.1 to 1.1, steers pitch and loudness together, so
            // stronger wind also sounds higher. Its sines make one, three and seven cycles per
            // loop.
            const double m = 0.6 * std::sin(kTwoPi * (t / kBed + ph[0])) +
                             0.3 * std::sin(kTwoPi * (3 * t / kBed + ph[1])) +
                             0.2 * std::sin(kTwoPi * (7 * t / kBed + ph[2]));
            if ((i & 31) == 0) {
                // The exponential gives equal ratios up and down: the centre moves between about
                // 242 and 728 Hz around 420. Index 0 always lands here, so the filters are set
                // before their first sample and again at the start of the second pass.
                broad.set(Biquad::Kind::BandPass, 420 * std::exp(0.5 * m), 0.8);
                whistle.set(Biquad::Kind::BandPass, 900 * std::exp(0.35 * m), 7);
            }
            // The product is never negative, so the gust never falls below 0.5 and the wind never
            // stops completely.
            const double gust =
                0.5 + 0.5 * (0.5 + 0.5 * std::sin(kTwoPi * (2 * t / kBed + ph[3]))) * (0.7 + 0.3 * m);
            return gust * (0.9 * broad.process(x) + 0.25 * whistle.process(x) + 0.6 * low.process(x) * 4.0);
        });
        auto& ch = c == 0 ? b.l : b.r;
        for (size_t i = 0; i < n; ++i) ch[i] = out[i];
    }
    // Set to the same average level as the rain, so the two beds match in loudness.
    const double rms = b.rms();
    b.scale(float(dbToGain(-21) / rms));
    for (float& v : b.l) v = softLimit(v);
    for (float& v : b.r) v = softLimit(v);
    return b;
}

// ----------------------------------------------------------------------------------- vehicles
// Engine loops are 1.2 s; every partial completes whole cycles in the loop.
constexpr double kEngine = 1.2;

Buffer engineLoop(double f0, int harmonics, double oddBoost, double cutoff, double noiseLevel,
                  uint64_t seed) {
    // Sums harmonics of f0, filters them and adds road noise. The loop closes only if f0 * 1.2 is
    // a whole number: 85 Hz makes 102 cycles and 40 Hz makes 48, and the multiples then fit as
    // well.
    Rng rng(seed);
    const size_t n = size_t(frameAt(kEngine));
    // One extra element lets the harmonic number, counted from 1, be the index. The random phases
    // keep the partials from all peaking at the same moment, which would make a sharp pulse.
    std::vector<double> phases(size_t(harmonics) + 1);
    for (double& p : phases) p = rng.uniform();
    std::vector<float> raw(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        for (int k = 1; k <= harmonics; ++k) {
            // Higher harmonics get weaker, and oddBoost above 1 lifts the odd ones for a rougher
            // tone.
            const double amp = std::pow(double(k), -1.1) * (k % 2 ? oddBoost : 1.0);
            v += amp * std::sin(kTwoPi * (k * f0 * t + phases[size_t(k)]));
        }
        const double tremolo = 1.0 + 0.12 * std::sin(kTwoPi * 5.0 * t);  // 6 cycles per loop
        raw[i] = float(v * tremolo);
    }
    Biquad lp;
    lp.set(Biquad::Kind::LowPass, cutoff, 0.8);
    // Filtering in a circle matters even for a periodic tone: a filter starting from rest would
    // put a short onset at the loop point.
    const auto tone = circular(raw, [&](float x, size_t) { return lp.process(x); });
    const auto white = whiteNoise(n, rng);
    Biquad road;
    road.set(Biquad::Kind::BandPass, 550, 0.6);
    const auto noise = circular(white, [&](float x, size_t) { return road.process(x); });
    Buffer b(n, false);
    for (size_t i = 0; i < n; ++i) b.l[i] = tone[i] + float(noiseLevel) * noise[i];
    return b;
}

// The highest of the 14 harmonics is 1190 Hz, below the 1500 Hz cutoff, so the tone stays fairly
// open.
Buffer car() {
    Buffer b = engineLoop(85.0, 14, 1.0, 1500, 0.35, 141);
    normalizePeak(b, -5);
    return b;
}

Buffer truck() {
    Buffer b = engineLoop(40.0, 26, 1.4, 1000, 0.3, 151);
    // diesel clatter twenty times a second, placed on exact subdivisions of the loop
    Rng rng(152);
    // The loop has 52920 frames, so 24 hits fall exactly 2205 frames apart. Multiplying before
    // dividing avoids adding up rounding errors.
    const long n = long(b.frames());
    for (int k = 0; k < 24; ++k)
        grain(b, n * k / 24, 1900, 1.4, 0.004, float(rng.range(0.35, 0.5)), 0, rng, true);
    // A faint whine; 1800 Hz makes 2160 whole cycles in 1.2 s, so it joins up at the loop point.
    for (size_t i = 0; i < b.frames(); ++i)
        b.l[i] += float(0.02 * std::sin(kTwoPi * 1800 * double(i) / kRate));
    normalizePeak(b, -5);
    return b;
}

Buffer tractor() {
    Rng rng(161);
    const size_t n = size_t(frameAt(kEngine));
    Buffer b(n, false);
    // a single big cylinder: twelve thumps per loop with a lazy, uneven swing
    const std::array<float, 4> swing = {1.0f, 0.78f, 0.9f, 0.72f};
    for (int k = 0; k < 12; ++k) {
        // Thumps start 4410 frames, or 0.1 s, apart and last 0.09 s, so each one ends before the
        // next begins.
        const long at = long(n) * k / 12;
        const float amp = swing[size_t(k % 4)];
        double phase = 0;
        OnePole lp;
        lp.setLowPass(500);
        for (long i = 0; i < frameAt(0.09); ++i) {
            const double t = double(i) / kRate;
            // The pitch drops quickly from 92 towards 62 Hz, which gives each thump its punch.
            phase += (62 + 30 * std::exp(-t / 0.01)) / kRate;
            double v = std::sin(kTwoPi * phase) * std::exp(-t / 0.028) +
                       0.8 * lp.lowPass(rng.noise()) * std::exp(-t / 0.016);
            v *= std::min(1.0, t / 0.0008);
            b.add(at + i, float(amp * v), 0, true);
        }
        // A short tick 4 ms into the thump, scaled by the same swing value so that the two stay in
        // balance.
        grain(b, at + frameAt(0.004), 2400, 1.0, 0.002, 0.12f * amp, 0, rng, true);
    }
    // A steady hum fills the gaps between thumps; 30 and 60 Hz make 36 and 72 whole cycles per
    // loop.
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        b.l[i] += float(0.12 * std::sin(kTwoPi * 30 * t) + 0.05 * std::sin(kTwoPi * 60 * t + 0.5));
    }
    normalizePeak(b, -5);
    return b;
}

// len is the length of the whole buffer and at is the moment of the hit within it. Helpers built
// this way can be mixed at offset 0 and still keep their timing. at must be below len.
Buffer metalClunk(double len, double at, uint64_t seed) {
    Rng rng(seed);
    Buffer b(size_t(frameAt(len)), false);
    double phase = 0;
    // The hit lasts 0.35 s, or less if the buffer ends first, so no frame is written past the end.
    for (long i = 0; i < frameAt(std::min(0.35, len - at)); ++i) {
        const double t = double(i) / kRate;
        phase += (60 + 55 * std::exp(-t / 0.02)) / kRate;
        double v = 0.8 * std::sin(kTwoPi * phase) * std::exp(-t / 0.045);
        v += 0.32 * std::sin(kTwoPi * 430 * t) * std::exp(-t / 0.09);
        v += 0.2 * std::sin(kTwoPi * 1170 * t) * std::exp(-t / 0.06);
        v += 0.1 * std::sin(kTwoPi * 2650 * t) * std::exp(-t / 0.03);
        v += 0.3 * rng.noise() * std::exp(-t / 0.004);
        b.add(frameAt(at) + i, float(v * std::min(1.0, t / 0.0005)), 0);
    }
    return b;
}

Buffer hydraulic(double len, double from, double to, double start, double stop, uint64_t seed) {
    Rng rng(seed);
    Biquad lp;
    lp.set(Biquad::Kind::LowPass, 900, 0.9);
    Biquad hp;
    hp.set(Biquad::Kind::HighPass, 3000, 0.7);
    double phase = 0;
    return renderMono(len, [&](double t) {
        // This has to be 0.0 and not 0: the lambda's return type is deduced, and both returns must
        // be double. Outside the active span the phase, the filters and the random stream stand
        // still.
        if (t < start || t > stop) return 0.0;
        const double u = (t - start) / (stop - start);
        const double f = expSweep(from, to, u);
        phase += f / kRate;
        // The saw needs its phase step as well, to soften its edges; the step changes with the
        // sweep and is therefore worked out for each sample.
        const double v = lp.process(sawBl(phase, f / kRate)) * 0.5 + 0.05 * hp.process(rng.noise());
        return v * fadeEdges(t - start, stop - start, 0.05, 0.1);
    });
}

Buffer pour(double len, double start, double stop, double density, double lo, double hi, uint64_t seed) {
    Rng rng(seed);
    Buffer b(size_t(frameAt(len)), false);
    // Density is in grains per second: a pour from 0.2 to 1.05 s at 170 gives 144 grains.
    const int count = int((stop - start) * density);
    for (int i = 0; i < count; ++i) {
        const double t = start + rng.uniform() * (stop - start);
        // Grains are weaker near both ends of the span, so the flow builds up and runs out instead
        // of switching on and off.
        const float amp = float(rng.range(0.04, 0.16) * fadeEdges(t - start, stop - start, 0.12, 0.25));
        grain(b, frameAt(t), rng.range(lo, hi), 1.0, rng.range(0.002, 0.006), amp, 0, rng, false);
    }
    return b;
}

Buffer thud(double len, double at, double f0, double level, uint64_t seed) {
    Rng rng(seed);
    Buffer b(size_t(frameAt(len)), false);
    OnePole lp;
    lp.setLowPass(400);
    double phase = 0;
    for (long i = 0; i < frameAt(std::min(0.3, len - at)); ++i) {
        const double t = double(i) / kRate;
        // Starts at f0 and settles at 55 % of it: a thud of 95 Hz sinks to about 52 Hz.
        phase += (f0 * 0.55 + f0 * 0.45 * std::exp(-t / 0.025)) / kRate;
        const double v = std::sin(kTwoPi * phase) * std::exp(-t / 0.06) +
                         0.7 * lp.lowPass(rng.noise()) * std::exp(-t / 0.04);
        b.add(frameAt(at) + i, float(level * v * std::min(1.0, t / 0.001)), 0);
    }
    return b;
}

// The lift rises in pitch until 0.62 s and the clunk strikes at 0.6 s, so the load seems to stop
// the movement.
Buffer truckLoad() {
    Buffer b = hydraulic(0.95, 170, 310, 0.0, 0.62, 171);
    b.mixIn(metalClunk(0.95, 0.6, 172), 0, 1.0f);
    b = withRoom(b, 0.4, 0.45, 0.5, 0.4f);
    normalizePeak(b, -4);
    return b;
}

// The reverse order of loading: the latch clunks first, the hydraulics sink in pitch from 0.08 s,
// and the load pours out from 0.2 s.
Buffer truckUnload() {
    Buffer b = metalClunk(1.15, 0.0, 181);
    b.mixIn(hydraulic(1.15, 310, 160, 0.08, 0.75, 182), 0, 0.9f);
    b.mixIn(pour(1.15, 0.2, 1.05, 170, 900, 3800, 183), 0, 1.0f);
    b = withRoom(b, 0.4, 0.45, 0.5, 0.4f);
    normalizePeak(b, -4);
    return b;
}

Buffer tractorLoad() {
    Buffer b = thud(0.85, 0.0, 95, 1.0, 191);
    // A second, lighter and slightly higher thud at 0.32 s sounds like the load settling after the
    // first.
    b.mixIn(thud(0.85, 0.32, 110, 0.6, 192), 0, 1.0f);
    b.mixIn(pour(0.85, 0.0, 0.3, 120, 2000, 6000, 193), 0, 0.8f);
    b = withRoom(b, 0.3, 0.4, 0.5, 0.35f);
    normalizePeak(b, -4);
    return b;
}

Buffer tractorUnload() {
    Rng rng(201);
    Biquad bp;
    bp.set(Biquad::Kind::BandPass, 1500, 0.7);
    Buffer b = renderMono(0.95, [&](double t) {
        // The swell reaches 1 at 0.5 s, where the decay starts from 1, so the curve has no step.
        // The thud at 0.55 s lands just after this peak.
        const double env = t < 0.5 ? std::pow(t / 0.5, 1.5) : std::exp(-(t - 0.5) / 0.08);
        return 0.5 * bp.process(rng.noise()) * env * fadeEdges(t, 0.95, 0.01, 0.05);
    });
    b.mixIn(pour(0.95, 0.05, 0.6, 160, 1200, 4500, 202), 0, 1.0f);
    b.mixIn(thud(0.95, 0.55, 90, 0.9, 203), 0, 1.0f);
    b = withRoom(b, 0.3, 0.4, 0.5, 0.35f);
    normalizePeak(b, -4);
    return b;
}

// ----------------------------------------------------------------------------------- neon & pipes
Buffer lightMove() {
    Rng rng(211);
    const double len = 0.9;
    Biquad bp;
    double p1 = 0, p2 = 0;
    Buffer b = renderMono(len, [&](double t) {
        if ((long(t * kRate) & 15) == 0) bp.set(Biquad::Kind::BandPass, expSweep(700, 4200, t / 0.7), 5);
        // The second tone is 0.5 Hz above a pure fifth (330 Hz). Its second harmonic, 661 Hz,
        // beats once a second against the third harmonic of the first, 660 Hz, so the hum is not
        // static.
        const double s1 = 220.0 / kRate, s2 = 330.5 / kRate;
        double v = sawBl(p1, s1) + 0.7 * sawBl(p2, s2);
        p1 += s1, p2 += s2;
        // A 100 Hz flutter moves the level between 0.7 and 1, like the buzz of a lamp.
        v = bp.process(v) * (1.0 - 0.3 * (0.5 + 0.5 * std::sin(kTwoPi * 100 * t)));
        return 1.4 * v * fadeEdges(t, len, 0.05, 0.3);
    });
    for (int i = 0; i < 22; ++i) {
        // Crackles start between 0.05 and 0.7 s and last 40 ms, so they all end inside the 0.9 s
        // buffer.
        const double t = 0.05 + rng.uniform() * 0.65;
        const long at = frameAt(t);
        const double f = rng.range(3000, 7000);
        for (long k = 0; k < frameAt(0.04); ++k) {
            const double u = double(k) / kRate;
            b.add(at + k,
                  float(0.08 * std::sin(kTwoPi * f * u) * std::exp(-u / 0.01) * std::min(1.0, u / 0.0005)),
                  0);
        }
    }
    b = withRoom(b, 0.4, 0.5, 0.4, 0.4f);
    normalizePeak(b, -4);
    return b;
}

Buffer shield() {
    const double len = 1.2;
    double p1 = 0.1, p2 = 0.6;
    Biquad lp;
    Buffer b = renderMono(len, [&](double t) {
        const double f = expSweep(196, 392, t / 0.8);
        if ((long(t * kRate) & 15) == 0) lp.set(Biquad::Kind::LowPass, expSweep(300, 5000, t / 0.8), 1.4);
        // The second saw is 0.6 % sharp. The two beat slowly, from about 1.2 times a second at 196
        // Hz to 2.4 at 392 Hz, which thickens the sound.
        const double s1 = f / kRate, s2 = f * 1.006 / kRate;
        double v = sawBl(p1, s1) + sawBl(p2, s2);
        p1 += s1, p2 += s2;
        // Pitch, filter and loudness all reach their top at 0.8 s. The bells and the low hit start
        // at 0.76 s, so they sound as the swell arrives.
        const double env = t < 0.8 ? std::pow(t / 0.8, 1.5) : std::exp(-(t - 0.8) / 0.12);
        return 0.35 * lp.process(v) * env * fadeEdges(t, len, 0.01, 0.05);
    });
    b.l.resize(size_t(frameAt(3.0)), 0.f);  // room for the bells' ring
    note(b, bell, 0.76, "E6", 0.3, 0.45f, 221);
    note(b, bell, 0.76, "B6", 0.3, 0.3f, 222);
    for (long i = 0; i < frameAt(0.4); ++i) {
        const double t = double(i) / kRate;
        b.add(frameAt(0.76) + i,
              float(0.35 * std::sin(kTwoPi * 80 * t) * std::exp(-t / 0.15) * std::min(1.0, t / 0.004)), 0);
    }
    fadeTail(b, 0.6);
    b = withRoom(b, 0.7, 0.6, 0.4, 0.45f);
    normalizePeak(b, -4);
    return b;
}

Buffer pin() {
    double phase = 0;
    Buffer b = renderMono(0.22, [&](double t) {
        // The pitch shoots up in 35 ms and then holds at 1050 Hz while the tone decays.
        const double f = expSweep(480, 1050, t / 0.035);
        phase += f / kRate;
        double v = std::sin(kTwoPi * phase) * std::exp(-t / 0.06);
        v += 0.2 * std::sin(kTwoPi * 2 * phase) * std::exp(-t / 0.025);
        return v * std::min(1.0, t / 0.002) * fadeEdges(t, 0.22, 0, 0.04);
    });
    b = withRoom(b, 0.25, 0.35, 0.5, 0.3f);
    normalizePeak(b, -4);
    return b;
}

// ----------------------------------------------------------------------------------- steps
Buffer footstep(int variant) {
    // The variant number sets the seed, pitch, filter and grain count, so each step differs but
    // renders the same every time. Variants 1 to 5 start from base pitches of 83 to 127 Hz.
    Rng rng(uint64_t(300 + variant));
    const double len = 0.14;
    const double f0 = 72 + 11 * variant;
    OnePole lp;
    lp.setLowPass(600 + 80 * variant);
    double phase = 0;
    Buffer b = renderMono(len, [&](double t) {
        phase += (f0 * (1 + 0.4 * std::exp(-t / 0.01))) / kRate;
        const double v = 0.7 * std::sin(kTwoPi * phase) * std::exp(-t / 0.025) +
                         0.6 * lp.lowPass(rng.noise()) * std::exp(-t / 0.02);
        return v * std::min(1.0, t / 0.0015) * fadeEdges(t, len, 0, 0.03);
    });
    // Variants 1 to 5 get 4, 5, 3, 4 and 5 grains.
    const int grains = 3 + variant % 3;
    for (int i = 0; i < grains; ++i)
        grain(b, frameAt(rng.range(0.0, 0.035)), 1300 + 320 * variant + rng.range(-200, 200), 1.0,
              rng.range(0.002, 0.005), float(rng.range(0.15, 0.3)), 0, rng, false);
    normalizePeak(b, -6);
    return b;
}

}  // namespace

// Only lists the sounds; each one is rendered when its function is called. The lambdas are there
// for sounds that need arguments, because render takes none.
void addEffects(std::vector<SoundDef>& out) {
    const double q = 3.0;
    out.push_back({"UI/menu_window_open", q, windowOpen});
    out.push_back({"UI/menu_window_close", q, windowClose});
    out.push_back({"UI/menu_swipe", q, swipe});
    out.push_back({"UI/button_tap", q, tap});
    out.push_back({"UI/level_start", q, levelStart});
    out.push_back({"UI/level_unlock", q, levelUnlock});
    out.push_back({"UI/reward_s1", q, [] { return star("E6", "E5", false, 231); }});
    out.push_back({"UI/reward_s2", q, [] { return star("G6", "G5", false, 241); }});
    out.push_back({"UI/reward_s3", q, [] { return star("C7", "C6", true, 251); }});
    out.push_back({"Game/item_move", q, click});
    out.push_back({"Game/undo", q, undo});
    out.push_back({"Game/level_end", q, levelEnd});
    out.push_back({"Game/level_restart", q, restart});
    // The long noise beds use a lower encoding quality than the other effects.
    out.push_back({"Game/ambient_rain", 2.0, rain});
    out.push_back({"Game/ambient_wind", 2.0, wind});
    out.push_back({"Game/ground_move", q, groundMove});
    out.push_back({"Game/light_move", q, lightMove});
    out.push_back({"Game/shield_activate", q, shield});
    out.push_back({"Game/pin_appear", q, pin});
    out.push_back({"Characters/car_move", q, car});
    out.push_back({"Characters/camion_move", q, truck});
    out.push_back({"Characters/tractor_move", q, tractor});
    out.push_back({"Characters/camion_load", q, truckLoad});
    out.push_back({"Characters/camion_unload", q, truckUnload});
    out.push_back({"Characters/tractor_load", q, tractorLoad});
    out.push_back({"Characters/tractor_unload", q, tractorUnload});
    // The number is captured by value because the loop variable no longer exists when the step is
    // rendered.
    for (int i = 1; i <= 5; ++i)
        out.push_back({"Characters/run" + std::to_string(i), q, [i] { return footstep(i); }});
}

}  // namespace sounds
