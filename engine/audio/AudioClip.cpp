/*
 * Builds clips from resource files, bytes in memory or raw samples, and holds the data a mixer
 * keeps inside them. Both load and fromSamples end in fromBytes, which probes the bytes before any
 * clip exists and then lets the current mixer prepare it. A deferred clip only has its path
 * resolved; readFile fills in its bytes and format on first use, through mutable members because
 * the clip is shared as const.
 */
#include "engine/audio/AudioClip.hpp"

#include <filesystem>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/resources/Resources.hpp"

namespace engine {
namespace {

// Low byte first, as WAVE needs: 0x1234 is written as 34 12.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v & 0xff));
    out.push_back(uint8_t((v >> 8) & 0xff));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
// The tag must have at least four characters; its terminator is not written.
void putTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

AudioClip::AudioClip(Key, std::string name, std::vector<uint8_t> bytes, AudioInfo info, LoadMode mode)
    : name_(std::move(name)), info_(info), mode_(mode), bytes_(std::move(bytes)) {}

AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::load(std::string_view path, LoadMode mode, std::string* error) {
    auto bytes = Resources::loadBytes(path);
    if (!bytes) {
        if (error) *error = "no sound at '" + std::string(path) + "'";
        return nullptr;
    }
    const std::string name = std::filesystem::path(std::string(path)).stem().string();
    std::string why;
    auto clip = fromBytes(name, std::move(*bytes), mode, &why);
    if (!clip && error) *error = "'" + std::string(path) + "': " + why;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::deferred(std::string_view path, LoadMode mode, std::string* error) {
    if (!Resources::resolve(path)) {
        if (error) *error = "no sound at '" + std::string(path) + "'";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(Key{}, std::filesystem::path(std::string(path)).stem().string(),
                                            std::vector<uint8_t>{}, AudioInfo{}, mode);
    clip->unread_ = std::string(path);
    return clip;
}

void AudioClip::readFile() const {
    // Emptying unread_ before the read means read() gets here once only. A file that fails is not
    // tried again: the clip keeps empty bytes and zero frames, so its length is 0.
    const std::string path = std::exchange(unread_, {});
    auto bytes = Resources::loadBytes(path);
    if (!bytes) {
        Log::errorf("The sound '{}' cannot be read", path);
        return;
    }
    std::string why;
    auto info = AudioProbe::probe(bytes->data(), bytes->size(), &why);
    if (!info) {
        Log::errorf("'{}' is not a sound that can be played: {}", path, why);
        return;
    }
    bytes_ = std::move(*bytes);
    info_ = *info;
}

std::shared_ptr<AudioClip> AudioClip::fromBytes(std::string name, std::vector<uint8_t> bytes, LoadMode mode,
                                                std::string* error) {
    auto info = AudioProbe::probe(bytes.data(), bytes.size(), error);
    if (!info) return nullptr;
    auto clip = std::make_shared<AudioClip>(Key{}, std::move(name), std::move(bytes), *info, mode);
    AudioMixer::current().prepare(*clip);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int sampleRate, int channels,
                                                  const std::vector<int16_t>& samples) {
    // Wrapped as a WAVE file, so every mixer loads it the way it loads a file.
    std::vector<uint8_t> wav;
    // Samples are counted over all channels: 100 stereo frames are 200 samples, so 400 data bytes,
    // a RIFF size of 436 and 444 bytes in all.
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    wav.reserve(44 + dataBytes);
    putTag(wav, "RIFF");
    put32(wav, 36 + dataBytes);
    putTag(wav, "WAVE");
    putTag(wav, "fmt ");
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, uint32_t(channels));
    put32(wav, uint32_t(sampleRate));
    put32(wav, uint32_t(sampleRate * channels * 2));
    put16(wav, uint32_t(channels * 2));
    put16(wav, 16);
    putTag(wav, "data");
    put32(wav, dataBytes);
    // The cast keeps the bit pattern of negative samples: -2 becomes 0xfffe, written as fe ff.
    for (int16_t s : samples) put16(wav, uint16_t(s));
    return fromBytes(std::move(name), std::move(wav), LoadMode::Decompressed, nullptr);
}

AudioMixer::ClipData* AudioClip::mixerData(const AudioMixer& mixer) const {
    // Data left by a replaced mixer has another owner id, so the new mixer gets null and never
    // touches a foreign type.
    return dataOwner_ == mixer.instanceId() ? data_.get() : nullptr;
}

void AudioClip::setMixerData(const AudioMixer& mixer, std::unique_ptr<AudioMixer::ClipData> data) const {
    data_ = std::move(data);
    // Instance ids start at 1, so owner 0 matches no mixer.
    dataOwner_ = data_ ? mixer.instanceId() : 0;
}

}  // namespace engine
