// The video decoder takes any bytes without crashing: it opens them or says why not, and
// decodes whatever pictures it finds.
#include <cstdint>
#include <vector>

#include "engine/video/VideoDecoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::VideoDecoder decoder;
    if (!decoder.open(std::vector<std::uint8_t>(data, data + size))) return 0;
    std::vector<std::uint8_t> rgba;
    double seconds = 0;
    for (int i = 0; i < 16 && decoder.next(rgba, seconds) == engine::VideoDecoder::Status::Frame; ++i) {
        if (rgba.size() != static_cast<size_t>(decoder.width()) * decoder.height() * 4) __builtin_trap();
    }
    decoder.rewind();
    return 0;
}
