#pragma once
// A sound loaded from a resource path: its name (the file name without extension), its length
// and the encoded file. The mixer that plays it keeps its decoded form inside the clip, so all
// of the clip's memory goes when the last holder lets go (a voice that still sounds holds it).
//
//   auto clip = engine::AudioClip::load("Sounds/UI/menu_window_open");
//   auto music = engine::AudioClip::load("Sounds/Music/menu", engine::AudioClip::LoadMode::Streamed);
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioProbe.hpp"

namespace engine {

class AudioClip {
public:
    // Effects are decoded once and mixed from memory; long music streams from the encoded file.
    enum class LoadMode { Decompressed, Streamed };

    // The clip at a resource path, checked and handed to the current mixer to get ready; null
    // with the reason in `error` when the file is missing or is not a sound we can play.
    static std::shared_ptr<AudioClip> load(std::string_view path, LoadMode mode = LoadMode::Decompressed,
                                           std::string* error = nullptr);
    // The same from a file already in memory.
    static std::shared_ptr<AudioClip> fromBytes(std::string name, std::vector<uint8_t> bytes,
                                                LoadMode mode = LoadMode::Decompressed,
                                                std::string* error = nullptr);
    // A clip made in code from 16-bit samples (interleaved when channels > 1).
    static std::shared_ptr<AudioClip> fromSamples(std::string name, int sampleRate, int channels,
                                                  const std::vector<int16_t>& samples);

    // Only the factories above make clips (the key is theirs).
    class Key {
        friend class AudioClip;
        Key() = default;
    };
    AudioClip(Key, std::string name, std::vector<uint8_t> bytes, AudioInfo info, LoadMode mode);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    const std::string& name() const { return name_; }
    // Length in seconds.
    float length() const { return float(info_.seconds()); }
    int frequency() const { return info_.sampleRate; }
    int channels() const { return info_.channels; }
    int64_t samples() const { return info_.frames; }
    const AudioInfo& info() const { return info_; }
    LoadMode loadMode() const { return mode_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    // For mixers: the data this mixer keeps in the clip, if it has made it already.
    AudioMixer::ClipData* mixerData(const AudioMixer& mixer) const;
    void setMixerData(const AudioMixer& mixer, std::unique_ptr<AudioMixer::ClipData> data) const;

private:
    std::string name_;
    AudioInfo info_;
    LoadMode mode_;
    std::vector<uint8_t> bytes_;  // declared before data_: a stream reads them until it is closed
    mutable std::unique_ptr<AudioMixer::ClipData> data_;
    mutable uint64_t dataOwner_ = 0;
};

}  // namespace engine
