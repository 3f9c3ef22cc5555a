// Videos in the browser build: none are decoded. The desktop decodes with FFmpeg, which is not
// part of the page; every open fails at once as an unsupported format, so the player raises its
// error event and the dialogue that asked for the video goes on without it.
#include "engine/video/VideoDecoder.hpp"

#include <utility>

namespace engine {

struct VideoDecoder::State {};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::fail(Failure failure, std::string message) {
    failure_ = failure;
    message_ = std::move(message);
    state_.reset();
    return false;
}

bool VideoDecoder::open(std::vector<std::uint8_t> bytes) {
    (void)bytes;
    return fail(Failure::UnsupportedFormat, "videos are not played in the browser");
}

void VideoDecoder::close() {
    state_.reset();
}

bool VideoDecoder::isOpen() const {
    return false;
}

VideoDecoder::Status VideoDecoder::next(std::vector<std::uint8_t>& rgba, double& seconds) {
    (void)rgba;
    (void)seconds;
    return Status::Error;
}

bool VideoDecoder::rewind() {
    return false;
}

int VideoDecoder::width() const {
    return 0;
}

int VideoDecoder::height() const {
    return 0;
}

double VideoDecoder::duration() const {
    return 0;
}

}  // namespace engine
