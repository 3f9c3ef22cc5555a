#pragma once
// A sound loaded from a resource path: its name (the file name without extension), its length
// and the encoded file. The mixer that plays it keeps its decoded form inside the clip, so all
// of the clip's memory goes when the last holder lets go (a voice that still sounds holds it).
// A catalogue of sounds names many that a run may never play: `deferred` makes a clip that reads
// its file when it is first used.
//
//   auto clip = engine::AudioClip::load("Sounds/UI/menu_window_open");
//   auto music = engine::AudioClip::load("Sounds/Music/menu", engine::AudioClip::LoadMode::Streamed);
//   auto later = engine::AudioClip::deferred("Sounds/UI/button_tap");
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
    // The clip at a resource path that is there, read (and checked) when first asked for its
    // length, format or bytes; null with the reason in `error` when there is no such file. A
    // file that turns out not to be a sound we can play says so in an error line then, and
    // plays as silence of no length.
    static std::shared_ptr<AudioClip> deferred(std::string_view path, LoadMode mode = LoadMode::Decompressed,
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
    float length() const { return float(info().seconds()); }
    int frequency() const { return info().sampleRate; }
    int channels() const { return info().channels; }
    int64_t samples() const { return info().frames; }
    const AudioInfo& info() const {
        read();
        return info_;
    }
    LoadMode loadMode() const { return mode_; }
    const std::vector<uint8_t>& bytes() const {
        read();
        return bytes_;
    }

    // For mixers: the data this mixer keeps in the clip, if it has made it already.
    AudioMixer::ClipData* mixerData(const AudioMixer& mixer) const;
    void setMixerData(const AudioMixer& mixer, std::unique_ptr<AudioMixer::ClipData> data) const;

private:
    // Reads a deferred clip's file, once.
    void read() const {
        if (!unread_.empty()) readFile();
    }
    void readFile() const;

    std::string name_;
    mutable AudioInfo info_;
    LoadMode mode_;
    // Declared before data_: a stream reads them until it is closed.
    mutable std::vector<uint8_t> bytes_;
    mutable std::string unread_;  // the resource path of a deferred clip not read yet
    mutable std::unique_ptr<AudioMixer::ClipData> data_;
    mutable uint64_t dataOwner_ = 0;
};

}  // namespace engine
