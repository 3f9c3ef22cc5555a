/*
 * Holds the sample-level arithmetic of the sound generator: mixing into buffers, oscillators,
 * envelopes, filters, reverb, limiting and WAV output. Oscillators and envelopes are pure
 * functions of phase or time, while the filters, the pink noise and the reverb remember earlier
 * samples and must be fed in order. Sounds build up in a Buffer through its add method, which
 * alone decides what happens to an index outside it. Levels may pass full scale until writeWav
 * clamps them to 16 bits.
 */
#include "tools/sounds/Dsp.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace sounds {

void Buffer::add(long i, float left, float right, bool wrap) {
    const long n = long(frames());
    // Also keeps the modulo below from dividing by zero.
    if (n == 0) return;
    if (wrap) {
        // The remainder keeps the sign of i: in 100 frames, -3 stays -3 and becomes 97 after the
        // correction.
        i %= n;
        if (i < 0) i += n;
    } else if (i < 0 || i >= n) {
        return;
    }
    l[size_t(i)] += left;
    if (stereo) r[size_t(i)] += right;
}

void Buffer::addMono(long i, float v, float pan, bool wrap) {
    if (!stereo) {
        add(i, v, 0, wrap);
        return;
    }
    const double a = (pan + 1.0) * kPi / 4.0;  // constant power
    // The factor is the square root of 2, so a centred sound keeps its level: at pan 0 both sides
    // get v * 0.7071 * 1.4142 = v. Hard right gives 0 and 1.414 v.
    add(i, float(v * std::cos(a) * 1.41421356), float(v * std::sin(a) * 1.41421356), wrap);
}

void Buffer::mixIn(const Buffer& other, long offset, float gain, bool wrap) {
    for (size_t i = 0; i < other.frames(); ++i) {
        const float left = other.l[i] * gain;
        // A mono source feeds both sides; a mono target ignores the right value in add.
        const float right = (other.stereo ? other.r[i] : other.l[i]) * gain;
        add(offset + long(i), left, right, wrap);
    }
}

float Buffer::peak() const {
    float p = 0;
    for (float v : l) p = std::max(p, std::fabs(v));
    for (float v : r) p = std::max(p, std::fabs(v));
    return p;
}

double Buffer::rms() const {
    double sum = 0;
    for (float v : l) sum += double(v) * v;
    for (float v : r) sum += double(v) * v;
    const size_t n = l.size() + r.size();
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

void Buffer::scale(float g) {
    for (float& v : l) v *= g;
    for (float& v : r) v *= g;
}

// Smooths a jump at phase 0 over one step on each side. The correction runs to +1 just before the
// wrap and restarts at -1 just after it, so t must lie in [0, 1) and dt below 0.5, or the two
// zones overlap.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double sawBl(double phase, double dt) {
    const double p = phase - std::floor(phase);
    // At p = 0 the raw ramp is -1 and the correction -1, giving 0, the middle of the jump.
    return 2.0 * p - 1.0 - polyBlep(p, dt);
}

double squareBl(double phase, double dt, double duty) {
    const double p = phase - std::floor(phase);
    double v = p < duty ? 1.0 : -1.0;
    v += polyBlep(p, dt);
    // The falling edge lies at duty, so the phase is shifted to bring that edge to 0, and the
    // correction is subtracted because the jump goes down.
    double q = p - duty;
    q -= std::floor(q);
    v -= polyBlep(q, dt);
    return v;
}

double Adsr::at(double t, double held) const {
    if (t < 0) return 0;
    auto heldLevel = [&](double u) {
        if (u < attack) return u / attack;
        const double d = u - attack;
        return sustain + (1.0 - sustain) * std::exp(-d / std::max(decay, 1e-4));
    };
    if (t < held) return heldLevel(t);
    // The release starts from the level actually reached. With an attack of 0.1 s and a note held
    // for 0.05 s, it falls from 0.5 rather than jumping to 1 or to the sustain level.
    const double start = heldLevel(held);
    return start * std::exp(-(t - held) / std::max(release, 1e-4));
}

double fadeEdges(double t, double total, double in, double out) {
    double g = 1.0;
    if (in > 0 && t < in) g *= 0.5 - 0.5 * std::cos(kPi * t / in);
    if (out > 0 && t > total - out) g *= 0.5 - 0.5 * std::cos(kPi * std::max(0.0, total - t) / out);
    if (t < 0 || t > total) g = 0;
    return g;
}

void Biquad::set(Kind kind, double freq, double q, double gainDb) {
    // Limits the cutoff to 10..19845 Hz, which keeps w inside (0, pi), where sin(w) and so alpha
    // stay positive. q must be above zero.
    freq = std::clamp(freq, 10.0, kRate * 0.45);
    const double w = kTwoPi * freq / kRate;
    const double cw = std::cos(w), sw = std::sin(w);
    const double alpha = sw / (2.0 * q);
    double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (kind) {
        case Kind::LowPass:
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case Kind::HighPass:
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case Kind::BandPass:  // constant 0 dB peak gain
            b0 = alpha, b1 = 0, b2 = -alpha;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case Kind::Peak: {
            const double A = std::pow(10.0, gainDb / 40.0);
            b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A;
            a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
            break;
        }
    }
    // Dividing by a0 here spares process the division. The sample history is left alone, so a
    // sweep can call set between samples without a restart.
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

double Biquad::process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value is moved first; the other order would lose it.
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
}

void OnePole::setLowPass(double freq) {
    a_ = 1.0 - std::exp(-kTwoPi * std::clamp(freq, 1.0, kRate * 0.49) / kRate);
}

double Pink::next(Rng& rng) {
    const double w = rng.noise();
    // Three leaky sums with different memory lengths share one white sample, so each call takes a
    // single draw from rng.
    b0_ = 0.99765 * b0_ + w * 0.0990460;
    b1_ = 0.96300 * b1_ + w * 0.2965164;
    b2_ = 0.57000 * b2_ + w * 1.0526913;
    return (b0_ + b1_ + b2_ + w * 0.1848) * 0.25;
}

Reverb::Reverb(double roomSize, double damping, double width) {
    // Freeverb's tunings at 44.1 kHz; the right side is spread by 23 samples.
    static const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int allpasses[] = {556, 441, 341, 225};
    const int spread = 23;
    for (int c : combs) {
        combL_.push_back({std::vector<float>(size_t(c), 0.f)});
        combR_.push_back({std::vector<float>(size_t(c + spread), 0.f)});
    }
    for (int a : allpasses) {
        apL_.push_back({std::vector<float>(size_t(a), 0.f)});
        apR_.push_back({std::vector<float>(size_t(a + spread), 0.f)});
    }
    // Room size 0 gives 0.28 and 1 gives 0.98; the feedback must stay below 1 for the tail to die
    // away.
    feedback_ = float(0.28 + 0.7 * roomSize);
    damp_ = float(damping * 0.4);
    // Width 1 gives weights 1 and 0, keeping the sides apart; width 0 gives 0.5 and 0.5, the same
    // signal on both.
    wet1_ = float(width / 2 + 0.5);
    wet2_ = float((1 - width) / 2);
}

void Reverb::process(float inL, float inR, float& outL, float& outR) {
    const float input = (inL + inR) * 0.015f;
    // The combs all take the same input and are summed; the allpasses then run one after another.
    // Each slot is read before it is overwritten, so a buffer's length is its delay in samples.
    // Both sides get the same mono input and differ only through their buffer lengths.
    auto run = [&](std::vector<Comb>& combs, std::vector<Allpass>& aps) {
        float out = 0;
        for (auto& c : combs) {
            float y = c.buf[c.pos];
            c.store = y * (1 - damp_) + c.store * damp_;
            c.buf[c.pos] = input + c.store * feedback_;
            if (++c.pos >= c.buf.size()) c.pos = 0;
            out += y;
        }
        for (auto& a : aps) {
            float b = a.buf[a.pos];
            a.buf[a.pos] = out + b * 0.5f;
            out = b - out;
            if (++a.pos >= a.buf.size()) a.pos = 0;
        }
        return out;
    };
    const float l = run(combL_, apL_);
    const float r = run(combR_, apR_);
    outL = l * wet1_ + r * wet2_;
    outR = r * wet1_ + l * wet2_;
}

void reverbLoop(const Buffer& send, Buffer& out, double roomSize, double damping, float wet, bool circular) {
    Reverb reverb(roomSize, damping);
    const size_t n = send.frames();
    // The first circular pass only charges the delay lines, and the reverb is not reset before the
    // second. Nothing is written past the send's last frame, so a one-shot needs silence at its
    // end for the tail.
    const int passes = circular ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const bool keep = pass == passes - 1;
        for (size_t i = 0; i < n; ++i) {
            float l, r;
            const float inR = send.stereo ? send.r[i] : send.l[i];
            reverb.process(send.l[i], inR, l, r);
            if (!keep) continue;
            if (out.stereo)
                out.add(long(i), l * wet, r * wet);
            else
                out.add(long(i), (l + r) * 0.5f * wet, 0);
        }
    }
}

float softLimit(float x, float knee, float ceiling) {
    const float a = std::fabs(x);
    if (a <= knee) return x;
    const float room = ceiling - knee;
    const float over = a - knee;
    // tanh has slope 1 at zero, so the curve leaves the knee without a corner. With the defaults,
    // 1.0 becomes 0.7 + 0.25 * tanh(1.2), about 0.908. The ceiling must be above the knee.
    const float y = knee + room * std::tanh(over / room);
    return x < 0 ? -y : y;
}

namespace {
void put16(std::ofstream& f, uint16_t v) {
    const char b[2] = {char(v & 0xff), char(v >> 8)};
    f.write(b, 2);
}
void put32(std::ofstream& f, uint32_t v) {
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
    f.write(b, 4);
}
}  // namespace

bool writeWav(const std::string& path, const Buffer& buffer, uint64_t ditherSeed) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    const uint16_t channels = buffer.stereo ? 2 : 1;
    const uint32_t frames = uint32_t(buffer.frames());
    const uint32_t dataBytes = frames * channels * 2;
    f.write("RIFF", 4);
    // Counts the bytes after this field: 4 for WAVE, 24 for the format chunk and 8 for the data
    // header, then the samples.
    put32(f, 36 + dataBytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);
    put16(f, channels);
    put32(f, kRate);
    put32(f, kRate * channels * 2);
    put16(f, uint16_t(channels * 2));
    put16(f, 16);
    f.write("data", 4);
    put32(f, dataBytes);
    Rng rng(ditherSeed);
    auto sample = [&](float v) {
        const double d = (rng.uniform() - rng.uniform());  // triangular, +-1 LSB
        // Clamped after the dither is added, since a full-scale sample plus dither could pass
        // 32767 and not fit in int16_t.
        const double s = std::clamp(double(v) * 32767.0 + d, -32768.0, 32767.0);
        put16(f, uint16_t(int16_t(std::lrint(s))));
    };
    for (uint32_t i = 0; i < frames; ++i) {
        sample(buffer.l[i]);
        if (buffer.stereo) sample(buffer.r[i]);
    }
    return bool(f);
}

}  // namespace sounds
