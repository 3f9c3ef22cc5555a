#include "engine/video/VideoDecoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/SharedLibrary.hpp"

namespace engine {

namespace {
constexpr int kIoBufferSize = 32 * 1024;
// Containers the game's videos come in; anything else is refused before FFmpeg probes it.
constexpr const char* kFormats = "matroska,webm,mov,mp4,m4a,3gp,3g2,mj2,ogg";
// Pictures larger than this are refused (a broken or hostile header must not make us allocate
// gigabytes), at open and on every decoded picture, since a stream may change size midway.
constexpr int kMaxSide = 2048;
// No single allocation of FFmpeg's may exceed this: with the picture limit above, a few frames
// in the decoder's pool stay far below it.
constexpr size_t kMaxAllocation = 256u * 1024u * 1024u;
// The picture codecs the game's videos use; a file with any other is refused, whatever its
// container. The whitelist names FFmpeg's decoders of these and of the sound codecs we ship,
// so that probing a file never opens another decoder either.
constexpr AVCodecID kVideoCodecs[] = {AV_CODEC_ID_VP8, AV_CODEC_ID_VP9, AV_CODEC_ID_AV1, AV_CODEC_ID_THEORA};
constexpr const char* kDecoders =
    "vp8,libvpx,vp9,libvpx-vp9,av1,libdav1d,libaom-av1,theora,vorbis,libvorbis,opus,libopus";
// The scaler writes whole vector registers, past the end of a row of some widths: its output
// buffer is aligned and padded for that, then copied out row by row.
constexpr int kScalerAlign = 64;

// FFmpeg and the hundred-odd libraries it pulls in are loaded when the first video opens, not
// at start: most sessions never play one, and loading them cost a tenth of the start-up.
// Every function is looked up by the name and signature of the headers we build against, in
// the library versions those headers name.
#define FERLOW_FFMPEG_FUNCTIONS(X)            \
    X(avutil, av_strerror)                    \
    X(avutil, av_log_set_level)               \
    X(avutil, av_max_alloc)                   \
    X(avutil, av_malloc)                      \
    X(avutil, av_free)                        \
    X(avutil, av_freep)                       \
    X(avutil, av_dict_set)                    \
    X(avutil, av_dict_free)                   \
    X(avutil, av_frame_alloc)                 \
    X(avutil, av_frame_free)                  \
    X(avutil, av_frame_get_buffer)            \
    X(avutil, av_frame_unref)                 \
    X(avutil, av_image_copy_plane)            \
    X(avcodec, avcodec_get_name)              \
    X(avcodec, avcodec_alloc_context3)        \
    X(avcodec, avcodec_free_context)          \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_open2)                 \
    X(avcodec, av_packet_alloc)               \
    X(avcodec, av_packet_free)                \
    X(avcodec, av_packet_unref)               \
    X(avcodec, avcodec_receive_frame)         \
    X(avcodec, avcodec_send_packet)           \
    X(avcodec, avcodec_flush_buffers)         \
    X(avformat, avio_alloc_context)           \
    X(avformat, avio_context_free)            \
    X(avformat, avformat_alloc_context)       \
    X(avformat, avformat_open_input)          \
    X(avformat, avformat_close_input)         \
    X(avformat, avformat_find_stream_info)    \
    X(avformat, av_find_best_stream)          \
    X(avformat, av_read_frame)                \
    X(avformat, av_seek_frame)                \
    X(swscale, sws_freeContext)               \
    X(swscale, sws_getCachedContext)          \
    X(swscale, sws_scale)

#define FERLOW_STRINGIFY2(x) #x
#define FERLOW_STRINGIFY(x) FERLOW_STRINGIFY2(x)

struct Ffmpeg {
#define X(lib, name) decltype(&::name) name = nullptr;
    FERLOW_FFMPEG_FUNCTIONS(X)
#undef X
};

struct FfmpegLoad {
    Ffmpeg api;
    std::string error;  // empty once loaded
};

const FfmpegLoad& loadFfmpeg() {
    static const FfmpegLoad load = [] {
        FfmpegLoad l;
        SharedLibrary avutil, swscale, avcodec, avformat;
        const std::pair<SharedLibrary*, const char*> libs[] = {
            {&avutil, "libavutil.so." FERLOW_STRINGIFY(LIBAVUTIL_VERSION_MAJOR)},
            {&swscale, "libswscale.so." FERLOW_STRINGIFY(LIBSWSCALE_VERSION_MAJOR)},
            {&avcodec, "libavcodec.so." FERLOW_STRINGIFY(LIBAVCODEC_VERSION_MAJOR)},
            {&avformat, "libavformat.so." FERLOW_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)},
        };
        for (auto [lib, file] : libs) {
            std::string why;
            if (!lib->open(file, why)) {
                l.error = "the video libraries could not be loaded: " + why;
                return l;
            }
        }
#define X(lib, name)                                 \
    if (!lib.bind(#name, l.api.name)) {              \
        l.error = "the video libraries lack " #name; \
        return l;                                    \
    }
        FERLOW_FFMPEG_FUNCTIONS(X)
#undef X
        l.api.av_log_set_level(AV_LOG_QUIET);  // our errors carry the reason already
        l.api.av_max_alloc(kMaxAllocation);
        return l;
    }();
    return load;
}

// Only called once a decoder has loaded the libraries.
const Ffmpeg& ff() {
    return loadFfmpeg().api;
}

bool sizeInRange(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

std::string avError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    ff().av_strerror(code, buf, sizeof buf);
    return buf;
}
}  // namespace

struct VideoDecoder::State {
    std::vector<std::uint8_t> bytes;
    size_t pos = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* scaled = nullptr;  // RGBA, allocated by FFmpeg with the scaler's alignment
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    int stream = -1;
    double timeBase = 0.0;
    bool drained = false;  // end of input sent to the decoder

    ~State() {
        ff().sws_freeContext(sws);
        ff().av_packet_free(&packet);
        ff().av_frame_free(&frame);
        ff().av_frame_free(&scaled);
        ff().avcodec_free_context(&codec);
        if (format) ff().avformat_close_input(&format);
        if (io) {
            ff().av_freep(&io->buffer);
            ff().avio_context_free(&io);
        }
    }

    static int read(void* opaque, uint8_t* buf, int size) {
        auto* s = static_cast<State*>(opaque);
        size_t left = s->bytes.size() - s->pos;
        if (left == 0) return AVERROR_EOF;
        size_t n = std::min(left, static_cast<size_t>(size));
        std::memcpy(buf, s->bytes.data() + s->pos, n);
        s->pos += n;
        return static_cast<int>(n);
    }
    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* s = static_cast<State*>(opaque);
        int64_t size = static_cast<int64_t>(s->bytes.size());
        if (whence & AVSEEK_SIZE) return size;
        int64_t base = 0;
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET:
                base = 0;
                break;
            case SEEK_CUR:
                base = static_cast<int64_t>(s->pos);
                break;
            case SEEK_END:
                base = size;
                break;
            default:
                return -1;
        }
        int64_t to = base + offset;
        if (to < 0 || to > size) return -1;
        s->pos = static_cast<size_t>(to);
        return to;
    }
    // Nested opens (playlists, external references) are refused.
    static int refuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
        return AVERROR(EPERM);
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::fail(Failure failure, std::string message) {
    failure_ = failure;
    message_ = std::move(message);
    state_.reset();
    return false;
}

bool VideoDecoder::isOpen() const {
    return state_ != nullptr;
}
void VideoDecoder::close() {
    state_.reset();
}

bool VideoDecoder::open(std::vector<std::uint8_t> bytes) {
    close();
    failure_ = Failure::None;
    message_.clear();
    if (const std::string& error = loadFfmpeg().error; !error.empty())
        return fail(Failure::DecodeFailed, error);
    auto s = std::make_unique<State>();
    s->bytes = std::move(bytes);
    if (s->bytes.empty()) return fail(Failure::UnsupportedFormat, "the file is empty");

    auto* buffer = static_cast<unsigned char*>(ff().av_malloc(kIoBufferSize));
    if (!buffer) return fail(Failure::DecodeFailed, "out of memory");
    s->io = ff().avio_alloc_context(buffer, kIoBufferSize, 0, s.get(), &State::read, nullptr, &State::seek);
    if (!s->io) {
        ff().av_free(buffer);
        return fail(Failure::DecodeFailed, "out of memory");
    }
    s->format = ff().avformat_alloc_context();
    if (!s->format) return fail(Failure::DecodeFailed, "out of memory");
    s->format->pb = s->io;
    s->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    s->format->io_open = &State::refuseOpen;
    AVDictionary* options = nullptr;
    ff().av_dict_set(&options, "format_whitelist", kFormats, 0);
    ff().av_dict_set(&options, "protocol_whitelist", "none", 0);
    ff().av_dict_set(&options, "codec_whitelist", kDecoders, 0);
    AVFormatContext* format = s->format;
    int rc = ff().avformat_open_input(&format, nullptr, nullptr, &options);
    ff().av_dict_free(&options);
    if (rc < 0) {
        s->format = nullptr;  // freed by avformat_open_input on failure
        return fail(Failure::UnsupportedFormat, "not a video we can read: " + avError(rc));
    }
    s->format = format;
    if ((rc = ff().avformat_find_stream_info(s->format, nullptr)) < 0)
        return fail(Failure::UnsupportedFormat, "unreadable stream information: " + avError(rc));

    const AVCodec* decoder = nullptr;
    s->stream = ff().av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s->stream == AVERROR_STREAM_NOT_FOUND)
        return fail(Failure::NoVideoStream, "the file has no pictures");
    if (s->stream < 0 || !decoder) return fail(Failure::UnsupportedCodec, "no decoder for the pictures");
    AVStream* stream = s->format->streams[s->stream];
    if (std::find(std::begin(kVideoCodecs), std::end(kVideoCodecs), stream->codecpar->codec_id) ==
        std::end(kVideoCodecs))
        return fail(Failure::UnsupportedCodec, std::string("pictures in a codec we do not play: ") +
                                                   ff().avcodec_get_name(stream->codecpar->codec_id));
    s->timeBase = av_q2d(stream->time_base);
    s->codec = ff().avcodec_alloc_context3(decoder);
    if (!s->codec) return fail(Failure::DecodeFailed, "out of memory");
    if ((rc = ff().avcodec_parameters_to_context(s->codec, stream->codecpar)) < 0)
        return fail(Failure::UnsupportedCodec, "bad codec parameters: " + avError(rc));
    // One thread: the game decodes on its main thread and keeps no workers of FFmpeg's around.
    s->codec->thread_count = 1;
    // The decoder itself refuses larger pictures before allocating them.
    s->codec->max_pixels = static_cast<int64_t>(kMaxSide) * kMaxSide;
    AVDictionary* codecOptions = nullptr;
    ff().av_dict_set(&codecOptions, "codec_whitelist", kDecoders, 0);
    rc = ff().avcodec_open2(s->codec, decoder, &codecOptions);
    ff().av_dict_free(&codecOptions);
    if (rc < 0) return fail(Failure::UnsupportedCodec, "the decoder refused the pictures: " + avError(rc));
    if (!sizeInRange(s->codec->width, s->codec->height))
        return fail(Failure::UnsupportedFormat, "picture size out of range");
    s->frame = ff().av_frame_alloc();
    s->scaled = ff().av_frame_alloc();
    s->packet = ff().av_packet_alloc();
    if (!s->frame || !s->scaled || !s->packet) return fail(Failure::DecodeFailed, "out of memory");
    s->scaled->format = AV_PIX_FMT_RGBA;
    s->scaled->width = s->codec->width;
    s->scaled->height = s->codec->height;
    if (ff().av_frame_get_buffer(s->scaled, kScalerAlign) < 0)
        return fail(Failure::DecodeFailed, "out of memory");
    state_ = std::move(s);
    return true;
}

VideoDecoder::Status VideoDecoder::next(std::vector<std::uint8_t>& rgba, double& seconds) {
    if (!state_) return Status::Error;
    State& s = *state_;
    while (true) {
        int rc = ff().avcodec_receive_frame(s.codec, s.frame);
        if (rc == 0) {
            const int w = s.scaled->width, h = s.scaled->height;
            if (!sizeInRange(s.frame->width, s.frame->height)) {
                fail(Failure::UnsupportedFormat, "picture size out of range");
                return Status::Error;
            }
            if (s.frame->width != w || s.frame->height != h) {
                // A stream that changes size midway: scale to the size we announced.
                ff().sws_freeContext(s.sws);
                s.sws = nullptr;
            }
            s.sws = ff().sws_getCachedContext(s.sws, s.frame->width, s.frame->height,
                                              static_cast<AVPixelFormat>(s.frame->format), w, h,
                                              AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!s.sws) {
                fail(Failure::DecodeFailed, "cannot convert the pictures");
                return Status::Error;
            }
            ff().sws_scale(s.sws, s.frame->data, s.frame->linesize, 0, s.frame->height, s.scaled->data,
                           s.scaled->linesize);
            rgba.resize(static_cast<size_t>(w) * h * 4);
            ff().av_image_copy_plane(rgba.data(), w * 4, s.scaled->data[0], s.scaled->linesize[0], w * 4, h);
            int64_t pts = s.frame->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE) pts = s.frame->pts;
            int64_t start = s.format->streams[s.stream]->start_time;
            if (pts == AV_NOPTS_VALUE)
                seconds = 0.0;
            else
                seconds = static_cast<double>(pts - (start == AV_NOPTS_VALUE ? 0 : start)) * s.timeBase;
            ff().av_frame_unref(s.frame);
            return Status::Frame;
        }
        if (rc == AVERROR_EOF) return Status::End;
        if (rc != AVERROR(EAGAIN)) {
            fail(Failure::DecodeFailed, "decoding failed: " + avError(rc));
            return Status::Error;
        }
        if (s.drained) return Status::End;
        // The decoder wants input: the next packet of our stream, or the end.
        rc = ff().av_read_frame(s.format, s.packet);
        if (rc < 0) {
            s.drained = true;
            ff().avcodec_send_packet(s.codec, nullptr);
            continue;
        }
        if (s.packet->stream_index == s.stream) {
            int sent = ff().avcodec_send_packet(s.codec, s.packet);
            ff().av_packet_unref(s.packet);
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                fail(Failure::DecodeFailed, "decoding failed: " + avError(sent));
                return Status::Error;
            }
        } else {
            ff().av_packet_unref(s.packet);
        }
    }
}

bool VideoDecoder::rewind() {
    if (!state_) return false;
    State& s = *state_;
    if (ff().av_seek_frame(s.format, s.stream, 0, AVSEEK_FLAG_BACKWARD) < 0) {
        // Some containers cannot seek: read from the first byte again.
        std::vector<std::uint8_t> bytes = std::move(s.bytes);
        return open(std::move(bytes));
    }
    ff().avcodec_flush_buffers(s.codec);
    s.drained = false;
    return true;
}

int VideoDecoder::width() const {
    return state_ ? state_->scaled->width : 0;
}
int VideoDecoder::height() const {
    return state_ ? state_->scaled->height : 0;
}
double VideoDecoder::duration() const {
    if (!state_ || state_->format->duration == AV_NOPTS_VALUE || state_->format->duration <= 0) return 0.0;
    return static_cast<double>(state_->format->duration) / AV_TIME_BASE;
}

}  // namespace engine
