/*
 * Tells Ogg from WAVE by the leading bytes and fills in format, rate, channels and frame count.
 * For Ogg the format comes from the first page and the length from the last; for WAVE the chunks
 * are walked until the data chunk. Sizes read from the file are compared with the bytes that
 * remain before they are used to advance, and failures go through one helper that stores the
 * reason and returns an empty result.
 */
#include "engine/audio/AudioProbe.hpp"

#include <cstring>

namespace engine {
namespace {

// Assembled byte by byte, so p needs no alignment and the host's byte order does not matter.
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
int64_t le64(const uint8_t* p) {
    return int64_t(uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32));
}

std::optional<AudioInfo> fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

constexpr size_t kPageHeader = 27;

// Size of the Ogg page at pos (header, segment table and body), or 0 when no whole page starts
// there.
size_t pageSize(const uint8_t* data, size_t size, size_t pos) {
    // The first test keeps size - pos from wrapping below zero.
    if (pos > size || size - pos < kPageHeader) return 0;
    const uint8_t* p = data + pos;
    if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return 0;
    const size_t segments = p[26];
    if (size - pos < kPageHeader + segments) return 0;
    size_t body = 0;
    // Each table byte is a segment length of at most 255. One entry of 30 gives 27 + 1 + 30 = 58
    // bytes in total.
    for (size_t i = 0; i < segments; ++i) body += p[kPageHeader + i];
    const size_t total = kPageHeader + segments + body;
    return size - pos < total ? 0 : total;
}

std::optional<AudioInfo> probeOgg(const uint8_t* data, size_t size, std::string* error) {
    const size_t first = pageSize(data, size, 0);
    if (first == 0) return fail(error, "truncated Ogg page");
    const uint8_t* page = data;
    const uint32_t serial = le32(page + 14);
    const size_t bodyAt = kPageHeader + page[26];
    if (first - bodyAt < 30) return fail(error, "Ogg stream without a Vorbis header");
    const uint8_t* id = page + bodyAt;
    if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) return fail(error, "Ogg stream is not Vorbis");
    if (le32(id + 7) != 0) return fail(error, "unknown Vorbis version");
    AudioInfo info;
    info.format = AudioInfo::Format::OggVorbis;
    info.channels = id[11];
    const uint32_t rate = le32(id + 12);
    if (info.channels < 1 || info.channels > 8) return fail(error, "Vorbis channel count out of range");
    if (rate < 1000 || rate > 384000) return fail(error, "Vorbis sample rate out of range");
    info.sampleRate = int(rate);
    // The length is the granule position (samples per channel) of the stream's last page.
    for (size_t pos = size - kPageHeader + 1; pos-- > 0;) {
        // The scan runs backwards from the last offset where a header fits; size is at least 27
        // because the first page was whole. The full page check passes over a stray O in packet
        // data and over a truncated last page, in which case the length comes from an earlier
        // page.
        if (data[pos] != 'O' || pageSize(data, size, pos) == 0) continue;
        const uint8_t* p = data + pos;
        if (le32(p + 14) != serial) continue;
        const int64_t granule = le64(p + 6);
        if (granule == -1) continue;  // a page on which no packet ends
        if (granule < 0) return fail(error, "negative Ogg granule position");
        info.frames = granule;
        return info;
    }
    return fail(error, "Ogg stream without a final page");
}

std::optional<AudioInfo> probeWave(const uint8_t* data, size_t size, std::string* error) {
    AudioInfo info;
    info.format = AudioInfo::Format::Wave;
    bool haveFormat = false;
    int blockAlign = 0;
    size_t pos = 12;
    while (pos <= size && size - pos >= 8) {
        const uint8_t* chunk = data + pos;
        const uint32_t length = le32(chunk + 4);
        const size_t available = size - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields reach 16 bytes past the chunk header, so both the claimed length and the
            // bytes present are checked.
            if (length < 16 || available < 16) return fail(error, "WAVE format chunk too short");
            const uint16_t tag = le16(chunk + 8);
            info.channels = le16(chunk + 10);
            info.sampleRate = int(le32(chunk + 12));
            blockAlign = le16(chunk + 20);
            const uint16_t bits = le16(chunk + 22);
            if (tag != 1 && tag != 3 && tag != 0xFFFE) return fail(error, "WAVE encoding is not PCM");
            if (info.channels < 1 || info.channels > 8) return fail(error, "WAVE channel count out of range");
            if (info.sampleRate < 1000 || info.sampleRate > 384000)
                return fail(error, "WAVE sample rate out of range");
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
                return fail(error, "WAVE sample size not supported");
            // Stereo at 16 bits must give 2 * 16 / 8 = 4. With channels and bits already checked,
            // a match also means blockAlign is not zero for the division below.
            if (blockAlign != info.channels * bits / 8) return fail(error, "WAVE block size does not match");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail(error, "WAVE data before its format");
            // A writer that streamed the file may leave the size open; the bytes present count.
            const size_t bytes = length < available ? length : available;
            // With a block of 4, 1002 bytes give 250 frames; a trailing partial frame is dropped.
            info.frames = int64_t(bytes / size_t(blockAlign));
            return info;
        }
        // Chunks are padded to even length: a length of 5 steps 8 + 5 + 1 = 14 bytes.
        const size_t step = 8 + size_t(length) + (length & 1);
        if (step > size - pos) break;
        pos += step;
    }
    return fail(error, "WAVE file without audio data");
}

}  // namespace

std::optional<AudioInfo> AudioProbe::probe(const uint8_t* data, size_t size, std::string* error) {
    // Twelve bytes cover both signatures, the WAVE tag at offset 8 included, so the comparisons
    // below stay inside the buffer.
    if (!data || size < 12) return fail(error, "too short for an audio file");
    if (std::memcmp(data, "OggS", 4) == 0) return probeOgg(data, size, error);
    if (std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        return probeWave(data, size, error);
    return fail(error, "not an Ogg Vorbis or WAVE file");
}

}  // namespace engine
