#pragma once
// Decodes the pictures of a video file held in memory (FFmpeg) into RGBA frames, one after the
// other. Sound tracks are ignored.
//
// The file is read from memory only: FFmpeg is never given a path or an address, may not open
// further files or network resources on its own (playlists, references), and accepts only the
// containers we ship (WebM/Matroska, MP4/QuickTime, Ogg) and, inside them, only pictures in VP8,
// VP9, AV1 or Theora. No picture may be larger than 2048 on a side, at open or later.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class VideoDecoder {
public:
    enum class Status { Frame, End, Error };
    // Why opening or decoding failed.
    enum class Failure { None, UnsupportedFormat, NoVideoStream, UnsupportedCodec, DecodeFailed };

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the file's bytes; false with the failure and a readable message.
    bool open(std::vector<std::uint8_t> bytes);
    void close();
    bool isOpen() const;

    // Decodes the next picture into rgba (width × height × 4 bytes, rows from the top) and its
    // presentation time in seconds from the start.
    Status next(std::vector<std::uint8_t>& rgba, double& seconds);
    // Back to the first picture.
    bool rewind();

    // The picture size found at open: every picture comes at this size, even from a stream
    // that changes size midway.
    int width() const;
    int height() const;
    // Length in seconds, 0 when the file does not say.
    double duration() const;

    Failure failure() const { return failure_; }
    const std::string& message() const { return message_; }

    struct State;

private:
    bool fail(Failure failure, std::string message);
    std::unique_ptr<State> state_;
    Failure failure_ = Failure::None;
    std::string message_;
};

}  // namespace engine
