/*
 * Sets a buffer's peak level and layers fading repeats onto it, both in place.
 */
#include <algorithm>

#include "tools/sounds/Catalog.hpp"

namespace sounds {

void normalizePeak(Buffer& b, double peakDb) {
    const float p = b.peak();
    // Silence has no peak to divide by and stays as it is.
    if (p > 0) b.scale(float(dbToGain(peakDb) / p));
}

void echo(Buffer& b, double delaySeconds, float feedback, int taps, bool wrap) {
    // Taps are cut from this copy, so repeats are not echoed again; with feedback 0.5 the third
    // has gain 0.125.
    const Buffer dry = b;
    const long step = frameAt(delaySeconds);
    float gain = 1;
    for (int k = 1; k <= taps; ++k) {
        gain *= feedback;
        Buffer tap = dry;
        if (b.stereo && (k % 2)) std::swap(tap.l, tap.r);  // ping-pong
        b.mixIn(tap, step * k, gain, wrap);
    }
}

}  // namespace sounds
