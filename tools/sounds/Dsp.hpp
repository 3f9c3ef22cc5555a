#pragma once
// Building blocks of the sound generator: buffers, oscillators, envelopes, filters, a reverb.
// Everything is offline and deterministic: the same build renders the same samples.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sounds {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Seeded generator (xorshift64*): every sound draws its own stream, so editing one sound never
// changes another.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double range(double a, double b) { return a + (b - a) * uniform(); }
    double noise() { return uniform() * 2.0 - 1.0; }  // white, [-1, 1)

private:
    uint64_t state_;
};

// Stereo float buffer. Mono sounds use the left channel only and are written as one channel.
struct Buffer {
    std::vector<float> l, r;
    bool stereo = false;

    Buffer() = default;
    Buffer(size_t frames, bool isStereo) : l(frames, 0.f), r(isStereo ? frames : 0, 0.f), stereo(isStereo) {}
    size_t frames() const { return l.size(); }
    double seconds() const { return double(frames()) / kRate; }
    // Mixes one sample at frame index i; with wrap the index folds around the end, which is how
    // loops keep the tails of their last notes at their start.
    void add(long i, float left, float right, bool wrap = false);
    void addMono(long i, float v, float pan, bool wrap = false);  // pan -1 left .. +1 right
    void mixIn(const Buffer& other, long offset, float gain, bool wrap = false);
    float peak() const;
    double rms() const;
    void scale(float g);
};

inline long frameAt(double seconds) {
    return long(std::llround(seconds * kRate));
}
inline double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
inline double dbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

// Oscillators take a phase in cycles (0..1); the band-limited ones need the phase step too.
double polyBlep(double t, double dt);
double sawBl(double phase, double dt);
double squareBl(double phase, double dt, double duty = 0.5);
inline double sine(double phase) {
    return std::sin(kTwoPi * phase);
}
inline double triangle(double phase) {
    double p = phase - std::floor(phase);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

// Attack / decay / sustain / release envelope, linear attack and exponential segments.
struct Adsr {
    double attack = 0.005, decay = 0.1, sustain = 1.0, release = 0.05;
    // Level at time t for a note held for `held` seconds.
    double at(double t, double held) const;
    double length(double held) const { return held + release * 5; }
};

// Short smooth fade in / out, to keep every edge free of clicks.
double fadeEdges(double t, double total, double in, double out);

// Robert Bristow-Johnson's biquads; coefficients can be changed per sample.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass, Peak };
    void set(Kind kind, double freq, double q, double gainDb = 0);
    double process(double x);
    void reset() { x1_ = x2_ = y1_ = y2_ = 0; }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class OnePole {
public:
    void setLowPass(double freq);
    double lowPass(double x) { return y_ += a_ * (x - y_); }
    double highPass(double x) { return x - lowPass(x); }
    void reset(double v = 0) { y_ = v; }

private:
    double a_ = 1, y_ = 0;
};

// Pink noise (Paul Kellet's economy filter).
class Pink {
public:
    double next(Rng& rng);

private:
    double b0_ = 0, b1_ = 0, b2_ = 0;
};

// Freeverb-style stereo room: eight damped combs and four allpasses per side.
class Reverb {
public:
    Reverb(double roomSize, double damping, double width = 1.0);
    void process(float inL, float inR, float& outL, float& outR);

private:
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        size_t pos = 0;
    };
    std::vector<Comb> combL_, combR_;
    std::vector<Allpass> apL_, apR_;
    float feedback_, damp_, wet1_, wet2_;
};

// Runs the reverb over a loop twice and keeps the second pass, so the reverb that the end of the
// loop leaves ringing is heard at its start: the loop has no seam.
void reverbLoop(const Buffer& send, Buffer& out, double roomSize, double damping, float wet, bool circular);

// Memoryless soft limiter: transparent below the knee, never above the ceiling.
float softLimit(float x, float knee = 0.7f, float ceiling = 0.95f);

// 16-bit PCM WAV with triangular dither; false if the file cannot be written.
bool writeWav(const std::string& path, const Buffer& buffer, uint64_t ditherSeed);

}  // namespace sounds
