#pragma once
// Shared pieces of the audio tests: clips of exact lengths made in code, and a headless world
// with a fresh recording mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/headless/SilentMixer.hpp"

namespace audiotest {

// A quiet tone of exactly `seconds` at 8 kHz (lengths like 0.5 s are exact in float).
inline std::shared_ptr<engine::AudioClip> tone(const std::string& name, double seconds, int channels = 1) {
    const int rate = 8000;
    const size_t frames = size_t(std::lround(seconds * rate));
    std::vector<int16_t> samples(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * size_t(channels) + size_t(c)] =
                int16_t(2000 * std::sin(2 * 3.14159265 * 440 * double(i) / rate));
    return engine::AudioClip::fromSamples(name, rate, channels, samples);
}

class HeadlessAudio : public testing::Test {
protected:
    void SetUp() override { mixer = &engine::SilentMixer::install(); }
    engine::HeadlessApp app;
    engine::SilentMixer* mixer = nullptr;
};

}  // namespace audiotest
