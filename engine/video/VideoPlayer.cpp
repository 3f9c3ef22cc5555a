/*
 * Shows a video by keeping one decoded picture waiting behind the one on screen. load() fetches
 * the bytes for loadBytes(), which opens a decoder, sets up the texture and puts the first picture
 * up; update() then advances a clock and swaps pictures in as their times come. A null decoder_
 * means no video is loaded, and stop(), a failure and the normal end all lead back to that state.
 */
#include "engine/video/VideoPlayer.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/ui/Image.hpp"

namespace engine {

namespace {
// After a long hitch, catch up by at most this many pictures in one frame, then skip ahead.
constexpr int kMaxDecodesPerFrame = 8;

// None also maps to DecodeFailed. NotFound does not come from here, since load() raises it before
// there is a decoder.
VideoPlayer::ErrorReason reasonOf(VideoDecoder::Failure f) {
    switch (f) {
        case VideoDecoder::Failure::UnsupportedFormat:
            return VideoPlayer::ErrorReason::UnsupportedFormat;
        case VideoDecoder::Failure::NoVideoStream:
            return VideoPlayer::ErrorReason::NoVideoStream;
        case VideoDecoder::Failure::UnsupportedCodec:
            return VideoPlayer::ErrorReason::UnsupportedCodec;
        default:
            return VideoPlayer::ErrorReason::DecodeFailed;
    }
}
}  // namespace

const char* VideoPlayer::name(ErrorCode code) {
    switch (code) {
        case ErrorCode::LoadFailed:
            return "LOAD_FAILED";
        case ErrorCode::PlaybackFailed:
            return "PLAYBACK_FAILED";
    }
    return "UNKNOWN";
}

const char* VideoPlayer::name(ErrorReason reason) {
    switch (reason) {
        case ErrorReason::NotFound:
            return "NOT_FOUND";
        case ErrorReason::UnsupportedFormat:
            return "UNSUPPORTED_FORMAT";
        case ErrorReason::NoVideoStream:
            return "NO_VIDEO_STREAM";
        case ErrorReason::UnsupportedCodec:
            return "UNSUPPORTED_CODEC";
        case ErrorReason::DecodeFailed:
            return "DECODE_FAILED";
    }
    return "UNKNOWN";
}

VideoPlayer::~VideoPlayer() = default;

// The message may be a reference into decoder_, so it is logged before decoder_ is reset. onError
// comes last, so its handlers find the player already unloaded.
void VideoPlayer::raise(ErrorCode code, ErrorReason reason, const std::string& message) {
    Log::warningf("Video '{}': {}", source_, message);
    playing_ = false;
    decoder_.reset();
    hasPending_ = false;
    onError.invoke(code, reason);
}

bool VideoPlayer::load(std::string_view resourcePath) {
    stop();
    source_ = std::string(resourcePath);
    auto bytes = Resources::loadBytes(resourcePath);
    if (!bytes) {
        raise(ErrorCode::LoadFailed, ErrorReason::NotFound, "no such video resource");
        return false;
    }
    return loadBytes(std::move(*bytes), std::string(resourcePath));
}

bool VideoPlayer::loadBytes(std::vector<std::uint8_t> bytes, std::string name) {
    stop();
    source_ = std::move(name);
    auto decoder = std::make_unique<VideoDecoder>();
    if (!decoder->open(std::move(bytes))) {
        raise(ErrorCode::LoadFailed, reasonOf(decoder->failure()), decoder->message());
        return false;
    }
    decoder_ = std::move(decoder);
    const int w = decoder_->width(), h = decoder_->height();
    // A video of the same size reuses the texture, so whoever already holds it sees the new
    // pictures too.
    if (!texture_ || texture_->width() != w || texture_->height() != h)
        texture_ = Texture::fromPixels(w, h, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4, 0));
    if (Image* image = targetImage.get()) image->sprite = Sprite::fromTexture(texture_, source_);
    if (!startFromFirstPicture()) return false;
    onPrepared.invoke();
    // A handler of onPrepared may have called stop(), so decoder_ is checked again here and for
    // the result.
    if (playOnLoad && decoder_) play();
    return decoder_ != nullptr;
}

// The first picture goes up at once, so the surface never shows a stale or empty frame; the
// second waits for its time.
bool VideoPlayer::startFromFirstPicture() {
    clock_ = 0.0;
    // decodeNext() takes a count of 0 to mean the video is still loading, so the count is cleared
    // before the first decode.
    framesShown_ = 0;
    if (!decodeNext()) return false;
    if (!hasPending_) {
        raise(ErrorCode::LoadFailed, ErrorReason::DecodeFailed, "the video has no pictures");
        return false;
    }
    showPending();
    // framesShown_ is now 1, so an error on the second picture is raised as PlaybackFailed, even
    // while loading.
    return decodeNext();
}

void VideoPlayer::showPending() {
    texture_->setPixels(std::move(pending_));
    pending_.clear();
    hasPending_ = false;
    ++framesShown_;
}

// Decodes the picture after the one on screen into pending_ (none at the end of the video).
bool VideoPlayer::decodeNext() {
    double t = 0.0;
    switch (decoder_->next(pending_, t)) {
        case VideoDecoder::Status::Frame:
            pendingTime_ = t;
            hasPending_ = true;
            return true;
        // The end counts as success; callers tell it from a picture by hasPending_.
        case VideoDecoder::Status::End:
            hasPending_ = false;
            return true;
        case VideoDecoder::Status::Error:
            raise(framesShown_ == 0 ? ErrorCode::LoadFailed : ErrorCode::PlaybackFailed,
                  reasonOf(decoder_->failure()), decoder_->message());
            return false;
    }
    return false;
}

void VideoPlayer::play() {
    if (!decoder_) return;
    playing_ = true;
}

void VideoPlayer::pause() {
    playing_ = false;
}

// Leaves texture_ and framesShown_ as they are.
void VideoPlayer::stop() {
    playing_ = false;
    decoder_.reset();
    hasPending_ = false;
    pending_.clear();
    clock_ = 0.0;
}

double VideoPlayer::duration() const {
    return decoder_ ? decoder_->duration() : 0.0;
}

void VideoPlayer::onDisable() {
    playing_ = false;
}

void VideoPlayer::update() {
    if (!playing_ || !decoder_) return;
    clock_ += Time::unscaledDeltaTime();
    for (int i = 0; i < kMaxDecodesPerFrame && hasPending_ && pendingTime_ <= clock_; ++i) {
        showPending();
        // A failed decode has already reset decoder_, which the lines below use.
        if (!decodeNext()) return;
    }
    // With pictures 0.04 s apart, 0.04 pending and a clock at 1.0, eight go up (0.04 to 0.32),
    // 0.36 is left waiting and the clock is set to 0.36.
    if (hasPending_ && pendingTime_ < clock_) clock_ = pendingTime_;  // far behind: skip ahead
    // The last picture stays up until the video's length has run out.
    if (hasPending_ || clock_ < decoder_->duration()) return;
    if (loop && decoder_->rewind()) {
        startFromFirstPicture();
        return;
    }
    // The state is cleared before onEnd, so a handler can load another video without this code
    // undoing it.
    playing_ = false;
    decoder_.reset();
    onEnd.invoke();
}

}  // namespace engine
