#pragma once
// Reads the format and length of an audio file from its headers, without decoding it: Ogg
// Vorbis (the game's format) and RIFF WAVE. Clips know their exact length this way on every
// back end, the silent one included.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct AudioInfo {
    enum class Format { OggVorbis, Wave };
    Format format = Format::OggVorbis;
    int sampleRate = 0;
    int channels = 0;
    int64_t frames = 0;  // samples per channel
    double seconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }
};

class AudioProbe {
public:
    // The file's format and length, or nothing with a short reason in `error`.
    static std::optional<AudioInfo> probe(const uint8_t* data, size_t size, std::string* error = nullptr);
};

}  // namespace engine
