/*
 * Renders single notes and drum hits and mixes them into an output buffer. An instrument prepares
 * envelopes, filters and start phases, then hands voice or stereoVoice a lambda that gives the
 * sample at time t; these helpers place the note in the buffer and apply its velocity. Many
 * lambdas advance phases and filters with each call, so samples must be computed once and in
 * order. Random values come from the caller's generator, so the same note differs with the state
 * it arrives in. Drums ignore the note's pitch and length and last a fixed time.
 */
#include "tools/sounds/Instruments.hpp"

#include <algorithm>
#include <array>

namespace sounds {
namespace {

// Calls fn(t) for every sample of a voice `seconds` long and mixes its mono value at the pan.
template <class Fn>
void voice(Buffer& out, const Note& n, double seconds, bool wrap, Fn fn) {
    const long start = frameAt(n.start);
    const long count = frameAt(seconds);
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double v = fn(t) * n.velocity;
        out.addMono(start + i, float(v), n.pan, wrap);
    }
}

// Like voice, but fn fills both channels itself, so the note's own pan has no effect here. l and r
// start at zero for each sample because the callers add into them.
template <class Fn>
void stereoVoice(Buffer& out, const Note& n, double seconds, bool wrap, Fn fn) {
    const long start = frameAt(n.start);
    const long count = frameAt(seconds);
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        double l = 0, r = 0;
        fn(t, l, r);
        out.add(start + i, float(l * n.velocity), float(r * n.velocity), wrap);
    }
}

// Linear rise to 1. With a = 0 the test fails from the start, so there is no division by zero.
double attackRamp(double t, double a) {
    return t < a ? t / a : 1.0;
}

}  // namespace

void mallet(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    // Low notes ring longer, as on real bars: 0.55 s at 261.6 Hz, about 0.40 s an octave higher,
    // kept between 0.12 and 0.9 s.
    const double tau = std::clamp(0.55 * std::pow(261.6 / n.hz, 0.45), 0.12, 0.9);
    // Holding counts for at most 2.5 tau, since the bar has faded by then; 4 tau more let it ring
    // out.
    const double len = std::min(n.length, tau * 2.5) + tau * 4;
    OnePole clickLp;
    clickLp.setLowPass(2500);
    const double ph = rng.uniform() * 0.1;
    voice(out, n, len, wrap, [&](double t) {
        const double a = attackRamp(t, 0.0015);
        double v = std::sin(kTwoPi * (n.hz * t + ph)) * std::exp(-t / tau);
        v += 0.22 * std::sin(kTwoPi * 3.93 * n.hz * t) * std::exp(-t / (tau * 0.22));
        // The top partial is left out when it comes near half the sample rate, where it would fold
        // back as a false tone.
        if (n.hz * 9.2 < kRate * 0.4)
            v += 0.05 * std::sin(kTwoPi * 9.2 * n.hz * t) * std::exp(-t / (tau * 0.07));
        v += 0.25 * clickLp.lowPass(rng.noise()) * std::exp(-t / 0.004);
        // Release a held note softly when it is cut short.
        if (t > n.length + tau) v *= std::exp(-(t - n.length - tau) / 0.08);
        return 0.5 * a * v;
    });
}

void epiano(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    // The sustain level is 0, so a held note dies away by itself, like a struck tine.
    Adsr env{0.003, 1.4, 0.0, 0.25};
    const double len = env.length(n.length);
    const double ph = rng.uniform();
    voice(out, n, len, wrap, [&](double t) {
        // The modulation depth falls from 1.35 to 0.25, so the note starts bright and turns
        // mellow. The modulator runs at the note's own frequency, which keeps the added overtones
        // harmonic.
        const double idx = 1.1 * std::exp(-t / 0.35) + 0.25;
        const double mod = std::sin(kTwoPi * (n.hz * t + ph));
        double v = std::sin(kTwoPi * n.hz * t + idx * mod);
        v += 0.06 * std::sin(kTwoPi * 7.0 * n.hz * t) * std::exp(-t / 0.04);
        // A quiet layer with a 3 s decay keeps a long note audible once the main envelope has run
        // out. After the note ends it fades at a rate of its own.
        const double e = env.at(t, n.length) * 0.85 +
                         0.15 * std::exp(-t / 3.0) * (t < n.length ? 1.0 : std::exp(-(t - n.length) / 0.25));
        return 0.42 * v * e;
    });
}

void softPad(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    Adsr env{0.45, 0.6, 0.8, 0.7};
    const double len = env.length(n.length);
    const std::array<double, 3> detune = {-0.07, 0.0, 0.07};  // semitones
    const std::array<float, 3> pans = {-0.6f, 0.f, 0.6f};
    std::array<double, 3> phase{}, step{};
    std::array<Biquad, 3> lp;
    for (int k = 0; k < 3; ++k) {
        // Separate start phases keep the three saws from beginning in step as one loud edge.
        phase[size_t(k)] = rng.uniform();
        // The step is in cycles per sample. A detune of 0.07 semitones puts 440 Hz at about 441.8
        // Hz, a slow beat of under two per second.
        step[size_t(k)] = n.hz * std::pow(2.0, detune[size_t(k)] / 12.0) / kRate;
        // The cutoff follows the note at five times its pitch and stays at 1600 Hz from 320 Hz
        // upwards.
        lp[size_t(k)].set(Biquad::Kind::LowPass, std::min(1600.0, n.hz * 5), 0.6);
    }
    stereoVoice(out, n, len, wrap, [&](double t, double& l, double& r) {
        const double e = env.at(t, n.length) * 0.16;
        for (size_t k = 0; k < 3; ++k) {
            const double s = lp[k].process(sawBl(phase[k], step[k]));
            phase[k] += step[k];
            // Equal-power panning: -1 to 1 becomes an angle from 0 to 90 degrees, so the squares
            // of the two gains add up to 1. The factor 1.41 brings the centre back to about 1 per
            // side.
            const double a = (pans[k] + 1.0) * kPi / 4.0;
            l += s * e * std::cos(a) * 1.41;
            r += s * e * std::sin(a) * 1.41;
        }
    });
}

void roundBass(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    (void)rng;
    Adsr env{0.004, 0.35, 0.55, 0.07};
    const double len = env.length(n.length);
    voice(out, n, len, wrap, [&](double t) {
        double v = std::sin(kTwoPi * n.hz * t) + 0.22 * std::sin(kTwoPi * 2 * n.hz * t) +
                   0.08 * triangle(3 * n.hz * t);
        // Soft saturation adds warmth. Dividing by tanh(1.3) keeps an input of 1 at exactly 1.
        v = std::tanh(1.3 * v) / std::tanh(1.3);
        return 0.55 * v * env.at(t, n.length);
    });
}

void guitar(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    // Karplus-Strong: a noise burst circulates in a delay line one period long; the averaging
    // filter in the loop takes the highs away first, as on a real string.
    const double period = double(kRate) / n.hz - 0.5;
    // The spare cells keep both reads, up to a whole period and one sample back, clear of the cell
    // being written, and the index arithmetic from going below zero.
    const size_t size = size_t(period) + 4;
    std::vector<double> line(size, 0.0);
    OnePole excite;
    // Harder plucks are brighter: the burst is cut at 3500 Hz for velocity 1 and lower for softer
    // notes.
    excite.setLowPass(2600 + 900 * n.velocity);
    for (size_t i = 0; i < size; ++i) line[i] = excite.lowPass(rng.noise());
    // Pluck position: take away a copy delayed by a fifth of the string (a softer, rounder tone).
    std::vector<double> plucked(line);
    const size_t pos = size / 5;
    for (size_t i = pos; i < size; ++i) plucked[i] -= 0.6 * line[i - pos];
    line = plucked;
    // Time for a fall of 60 dB: 2.6 s at 196 Hz, half of that two octaves higher.
    const double t60 = std::clamp(2.6 * std::pow(196.0 / n.hz, 0.5), 0.8, 4.0);
    // Loss per trip round the line, chosen so that t60 * hz trips multiply to 0.001. At 196 Hz
    // that is about 510 trips at 0.9865 each.
    const double rho = std::pow(0.001, 1.0 / (t60 * n.hz));
    const double len = std::min(n.length + 0.12, t60);
    Biquad body;
    body.set(Biquad::Kind::Peak, 210, 1.2, 4.0);
    Biquad tone;
    tone.set(Biquad::Kind::LowPass, 4200, 0.7);
    size_t write = 0;
    double prev = 0;
    // The pitch rarely matches a whole number of samples, so the fraction is kept for
    // interpolation. The half sample taken off the period makes up for the delay of the averaging
    // filter.
    const double frac = period - std::floor(period);
    const size_t whole = size_t(std::floor(period));
    voice(out, n, len, wrap, [&](double t) {
        // read the sample one period back (fractional, linear interpolation)
        const size_t i0 = (write + size - whole) % size;
        const size_t i1 = (write + size - whole - 1) % size;
        // i1 is one sample older than i0, so a larger fraction leans towards the longer delay.
        const double delayed = line[i0] * (1 - frac) + line[i1] * frac;
        double damping = rho;
        if (t > n.length) damping *= 0.985;  // muted by the hand
        // Averaging neighbouring samples dulls the highs a little on each trip. prev must hold the
        // unaveraged value, or the filter would change character.
        const double y = damping * 0.5 * (delayed + prev);
        prev = delayed;
        line[write] = y;
        write = (write + 1) % size;
        double v = tone.process(body.process(y));
        v *= fadeEdges(t, len, 0.001, 0.03);
        return 0.9 * v;
    });
}

void flute(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    Adsr env{0.06, 0.4, 0.85, 0.12};
    const double len = env.length(n.length);
    Biquad breath;
    breath.set(Biquad::Kind::BandPass, n.hz * 2, 1.5);
    Biquad chiff;
    chiff.set(Biquad::Kind::HighPass, 2500, 0.7);
    double phase = rng.uniform();
    voice(out, n, len, wrap, [&](double t) {
        // Vibrato starts after 0.18 s and is fully in at 0.48 s, so short notes stay straight. At
        // full depth the pitch moves by 0.4 % either way.
        const double vibDepth = 0.004 * std::clamp((t - 0.18) / 0.3, 0.0, 1.0);
        const double f = n.hz * (1.0 + vibDepth * std::sin(kTwoPi * 5.3 * t));
        phase += f / kRate;
        const double p = phase;
        double v = std::sin(kTwoPi * p) + 0.18 * std::sin(kTwoPi * 2 * p) + 0.07 * std::sin(kTwoPi * 3 * p);
        const double e = env.at(t, n.length);
        // The breath is scaled by the envelope here and again in the return, so it fades faster
        // than the tone.
        v += 0.9 * breath.process(rng.noise()) * e;
        v += 0.25 * chiff.process(rng.noise()) * std::exp(-t / 0.025);
        return 0.38 * v * e;
    });
}

void reed(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    Adsr env{0.07, 0.5, 0.9, 0.12};
    const double len = env.length(n.length);
    double p1 = rng.uniform(), p2 = rng.uniform();
    // Two oscillators, 0.04 semitones above and below the note, beat about twice a second at 440
    // Hz, like the paired reeds of an accordion.
    const double s1 = n.hz * std::pow(2.0, 0.04 / 12) / kRate;
    const double s2 = n.hz * std::pow(2.0, -0.04 / 12) / kRate;
    Biquad lp;
    lp.set(Biquad::Kind::LowPass, 2000, 0.7);
    Biquad lp2;
    lp2.set(Biquad::Kind::LowPass, 3200, 0.6);
    voice(out, n, len, wrap, [&](double t) {
        double v = squareBl(p1, s1, 0.32) + squareBl(p2, s2, 0.32);
        p1 += s1, p2 += s2;
        v = lp2.process(lp.process(v));
        const double bellows = 1.0 + 0.06 * std::sin(kTwoPi * 0.9 * t);
        return 0.16 * v * env.at(t, n.length) * bellows;
    });
}

void synthPluck(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    // Holding counts for at most 0.35 s, so a pluck lasts 0.65 s at the longest.
    const double len = std::min(n.length, 0.35) + 0.3;
    double p1 = rng.uniform(), p2 = rng.uniform();
    const double s1 = n.hz / kRate, s2 = n.hz * 1.004 / kRate;
    Biquad lp;
    voice(out, n, len, wrap, [&](double t) {
        // The filter closes from 5700 towards 500 Hz within a fraction of a second; this, more
        // than the volume, makes the pluck.
        const double cutoff = 500 + 5200 * std::exp(-t / 0.07);
        if ((long(t * kRate) & 15) == 0) lp.set(Biquad::Kind::LowPass, cutoff, 1.1);
        double v = sawBl(p1, s1) + 0.5 * squareBl(p2, s2);
        p1 += s1, p2 += s2;
        v = lp.process(v);
        double e = attackRamp(t, 0.002) * std::exp(-t / 0.22);
        if (t > n.length) e *= std::exp(-(t - n.length) / 0.04);
        return 0.33 * v * e;
    });
}

void superSaw(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    Adsr env{0.06, 0.3, 0.85, 0.35};
    const double len = env.length(n.length);
    const std::array<double, 5> detune = {-0.16, -0.08, 0.0, 0.08, 0.16};
    // Each sharp and flat pair sits on opposite sides, and the inner pair is swapped against the
    // outer one, so neither side sounds higher in pitch.
    const std::array<float, 5> pans = {-0.8f, 0.4f, 0.f, -0.4f, 0.8f};
    std::array<double, 5> phase{}, step{};
    std::array<Biquad, 5> lp;
    for (size_t k = 0; k < 5; ++k) {
        phase[k] = rng.uniform();
        step[k] = n.hz * std::pow(2.0, detune[k] / 12.0) / kRate;
        // The cutoff is eight times the pitch, up to 3000 Hz, which it reaches at 375 Hz.
        lp[k].set(Biquad::Kind::LowPass, std::min(3000.0, n.hz * 8), 0.65);
    }
    stereoVoice(out, n, len, wrap, [&](double t, double& l, double& r) {
        const double e = env.at(t, n.length) * 0.085;
        for (size_t k = 0; k < 5; ++k) {
            const double s = lp[k].process(sawBl(phase[k], step[k]));
            phase[k] += step[k];
            const double a = (pans[k] + 1.0) * kPi / 4.0;
            l += s * e * std::cos(a) * 1.41;
            r += s * e * std::sin(a) * 1.41;
        }
    });
}

void bell(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    const double tau = std::clamp(1.1 * std::pow(880.0 / n.hz, 0.3), 0.4, 1.6);
    // The whole held length is kept and 4 tau are added; the fade in the envelope removes the
    // remaining e^-4, about 0.02.
    const double len = n.length + tau * 4;
    const double ph = rng.uniform();
    // Keep the FM sidebands below the Nyquist frequency: high bells get a gentler index.
    const double tame = n.hz > 1700 ? std::pow(1700 / n.hz, 3) : 1.0;
    voice(out, n, len, wrap, [&](double t) {
        const double idx = (1.6 * std::exp(-t / 0.25) + 0.15) * tame;
        // The modulator runs at 3.5 times the pitch, which puts overtones between the harmonics
        // and gives the metallic colour.
        double v = std::sin(kTwoPi * n.hz * t + idx * std::sin(kTwoPi * (3.5 * n.hz * t + ph)));
        v += 0.25 * std::sin(kTwoPi * 2.0 * n.hz * t) * std::exp(-t / (tau * 0.5));
        v += 0.1 * std::sin(kTwoPi * 1.003 * n.hz * t);  // slow beat, a shimmer
        const double e = attackRamp(t, 0.001) * std::exp(-t / tau) * fadeEdges(t, len, 0, 0.05);
        return 0.36 * v * e;
    });
}

void subBass(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    (void)rng;
    Adsr env{0.006, 0.2, 0.85, 0.06};
    const double len = env.length(n.length);
    voice(out, n, len, wrap, [&](double t) {
        double v = std::sin(kTwoPi * n.hz * t) + 0.18 * std::sin(kTwoPi * 2 * n.hz * t);
        // Unlike roundBass this is not rescaled: tanh stays below 1, so the output stays under 0.6
        // times the velocity and envelope.
        v = std::tanh(1.2 * v);
        return 0.6 * v * env.at(t, n.length);
    });
}

void kick(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    double phase = 0;
    OnePole hp;
    hp.setLowPass(3000);
    voice(out, n, 0.4, wrap, [&](double t) {
        // Drops from 162 towards 47 Hz; the fast fall is heard as the beater's hit.
        const double f = 47 + 115 * std::exp(-t / 0.032);
        phase += f / kRate;
        double v = std::sin(kTwoPi * phase) * std::exp(-t / 0.22) * attackRamp(t, 0.0008);
        v += 0.18 * hp.highPass(rng.noise()) * std::exp(-t / 0.003);
        v *= fadeEdges(t, 0.4, 0, 0.05);
        // The fade comes before the saturation, and tanh(0) is 0, so the kick still ends in
        // silence.
        return 0.8 * std::tanh(1.6 * v);
    });
}

void softKick(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    (void)rng;
    double phase = 0;
    voice(out, n, 0.3, wrap, [&](double t) {
        // A smaller drop than in kick, from 115 to 55 Hz, with a slower attack and no noise click.
        const double f = 55 + 60 * std::exp(-t / 0.03);
        phase += f / kRate;
        const double v = std::sin(kTwoPi * phase) * std::exp(-t / 0.13) * attackRamp(t, 0.002);
        return 0.6 * v * fadeEdges(t, 0.3, 0, 0.05);
    });
}

void clap(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    Biquad bp;
    bp.set(Biquad::Kind::BandPass, 1300, 0.9);
    Biquad hp;
    hp.set(Biquad::Kind::HighPass, 600, 0.7);
    voice(out, n, 0.35, wrap, [&](double t) {
        // Three bursts 11 ms apart imitate several hands, and a longer tail starts at 24 ms.
        // Taking the maximum instead of the sum keeps overlapping bursts from going above 1.
        double e = 0;
        for (double b : {0.0, 0.011, 0.022})
            if (t >= b) e = std::max(e, std::exp(-(t - b) / 0.006));
        if (t > 0.024) e = std::max(e, 0.55 * std::exp(-(t - 0.024) / 0.11));
        const double v = hp.process(bp.process(rng.noise())) * e;
        return 1.5 * v * fadeEdges(t, 0.35, 0.0005, 0.05);
    });
}

namespace {
// Shared body of both hi-hats. They differ in cutoff, decay, length and gain: the open one rings
// five times as long as the closed one.
void noiseHit(Buffer& out, const Note& n, Rng& rng, bool wrap, double hpFreq, double tau, double len,
              double gain) {
    Biquad hp;
    hp.set(Biquad::Kind::HighPass, hpFreq, 0.7);
    voice(out, n, len, wrap, [&](double t) {
        return gain * hp.process(rng.noise()) * std::exp(-t / tau) * fadeEdges(t, len, 0.0005, 0.02);
    });
}
}  // namespace

void hatClosed(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    noiseHit(out, n, rng, wrap, 7500, 0.022, 0.09, 0.32);
}
void hatOpen(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    noiseHit(out, n, rng, wrap, 7000, 0.11, 0.32, 0.22);
}

void shaker(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    Biquad bp;
    bp.set(Biquad::Kind::BandPass, 6500, 1.2);
    voice(out, n, 0.14, wrap, [&](double t) {
        // The decay starts only when the 12 ms rise is complete, so the grains are heard as a
        // swish, not a hit.
        const double e = attackRamp(t, 0.012) * std::exp(-std::max(0.0, t - 0.012) / 0.035);
        return 0.5 * bp.process(rng.noise()) * e * fadeEdges(t, 0.14, 0, 0.02);
    });
}

void tambourine(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    Biquad bp;
    bp.set(Biquad::Kind::BandPass, 8200, 2.5);
    Biquad hp;
    hp.set(Biquad::Kind::HighPass, 5000, 0.7);
    voice(out, n, 0.3, wrap, [&](double t) {
        // A 31 Hz flutter between 0.4 and 1.0 suggests the jingles rattling against each other.
        const double jingle = 0.7 + 0.3 * std::sin(kTwoPi * 31 * t);
        const double e = attackRamp(t, 0.002) * std::exp(-t / 0.07) * jingle;
        return (0.6 * bp.process(rng.noise()) + 0.15 * hp.process(rng.noise())) * e *
               fadeEdges(t, 0.3, 0, 0.03);
    });
}

void rim(Buffer& out, const Note& n, Rng& rng, bool wrap) {
    Biquad bp;
    bp.set(Biquad::Kind::BandPass, 2500, 2);
    voice(out, n, 0.06, wrap, [&](double t) {
        // A short 1750 Hz ping gives the pitch; the noise, gone twice as fast, gives the stick's
        // contact.
        const double v = std::sin(kTwoPi * 1750 * t) * std::exp(-t / 0.01) +
                         0.5 * bp.process(rng.noise()) * std::exp(-t / 0.005);
        return 0.3 * v * fadeEdges(t, 0.06, 0.0003, 0.01);
    });
}

}  // namespace sounds
