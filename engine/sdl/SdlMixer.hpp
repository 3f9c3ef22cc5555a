#pragma once
// The SDL_mixer back end. Effects are decoded once into chunks and mixed on channels; there
// are always enough channels for layered one-shots never to cut each other off (the pool grows
// when it is full). Music streams on SDL_mixer's own music stream, one track at a time.
//
// The windowed game installs it once at start-up:
//   engine::SdlMixer::install();   // false (and a warning) when no audio device opens
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioMixer.hpp"

struct Mix_Chunk;

namespace engine {

class SdlMixer : public AudioMixer {
public:
    static constexpr int kInitialChannels = 32;
    static constexpr int kMaxChannels = 512;

    // Opens the audio device (driver: an SDL audio driver name, e.g. "dummy"; empty for the
    // default) and installs the mixer. When no device opens the game carries on with the silent
    // fallback and a warning line says why.
    static bool install(const std::string& driver = {});
    // Opens the device without installing; null with the reason in `error`.
    static std::unique_ptr<SdlMixer> open(std::string& error, const std::string& driver = {});
    ~SdlMixer() override;

    void play(AudioSourceId source, const ClipRef& clip, float volume, bool loop) override;
    void playOneShot(AudioSourceId source, const ClipRef& clip, float volume, float volumeScale) override;
    void stop(AudioSourceId source) override;
    void setVolume(AudioSourceId source, float volume) override;
    void setLoop(AudioSourceId source, bool loop) override;
    bool isPlaying(AudioSourceId source) const override;
    void release(AudioSourceId source) override;
    void prepare(const AudioClip& clip) override;

    int channelCount() const { return int(channels_.size()); }
    // Channels that sound now.
    int busyChannels() const;
    // The device's format.
    int frequency() const { return frequency_; }
    int deviceChannels() const { return deviceChannels_; }

    // Decodes the whole clip the way the mixer plays it, into interleaved 16-bit samples at the
    // device's rate and channel count; false with the reason in `error`. (The catalogue check
    // uses it to prove that every clip decodes and that loops have no seam.)
    bool decode(const AudioClip& clip, std::vector<int16_t>& samples, std::string& error);

    class Data;  // what the mixer keeps inside a clip

    class Key {
        friend class SdlMixer;
        Key() = default;
    };
    explicit SdlMixer(Key) {}

private:
    struct Voice {
        AudioSourceId source = 0;
        bool main = false;
        float scale = 1;
        ClipRef clip;  // keeps the clip (and its samples) alive while it sounds
    };
    Data* dataFor(const AudioClip& clip, bool wantStream);
    int startChunk(Mix_Chunk* chunk, int loops, float volume);
    void applyVolume(size_t channel);
    void sweep();
    void stopMain(AudioSourceId source);

    std::vector<Voice> channels_;
    std::unordered_map<AudioSourceId, float> volumes_;
    std::unordered_map<AudioSourceId, bool> loops_;
    AudioSourceId musicSource_ = 0;
    ClipRef musicClip_;
    std::unordered_set<Data*> live_;
    int frequency_ = 0;
    int deviceChannels_ = 0;
    bool opened_ = false;
    friend class Data;
};

}  // namespace engine
