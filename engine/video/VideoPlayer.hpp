#pragma once
// Plays a video resource into a texture, frame by frame on the main thread, in real time (a
// paused game time does not hold a video back). With playOnLoad the video starts as soon as
// load() has opened it. When targetImage is set, the image shows the video's texture.
//
//   player.onError.add([](auto what, auto why) { Log::errorf("{} {}", VideoPlayer::name(what),
//                                                             VideoPlayer::name(why)); });
//   player.load("Video/intro");
//
// Events: onPrepared once a video is open (its texture exists), onEnd when the last picture has
// been shown (not for looping videos), onError with two codes: what failed and why.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Signal.hpp"
#include "engine/video/VideoDecoder.hpp"

namespace engine {

class Image;

class VideoPlayer : public Component {
public:
    // What failed.
    enum class ErrorCode { LoadFailed, PlaybackFailed };
    // Why.
    enum class ErrorReason { NotFound, UnsupportedFormat, NoVideoStream, UnsupportedCodec, DecodeFailed };
    static const char* name(ErrorCode code);
    static const char* name(ErrorReason reason);

    bool playOnLoad = true;
    bool loop = false;
    Ref<Image> targetImage;

    Signal<> onPrepared;
    Signal<> onEnd;
    Signal<ErrorCode, ErrorReason> onError;

    ~VideoPlayer() override;

    // Opens a video resource (a path under the assets; without an extension any video file of
    // that name). False, after onError, when it cannot be played.
    bool load(std::string_view resourcePath);
    // Opens a video from its file bytes (tests, generated content).
    bool loadBytes(std::vector<std::uint8_t> bytes, std::string name = "video");
    void play();
    void pause();
    // Stops and forgets the video; the texture keeps its last picture.
    void stop();

    bool isLoaded() const { return decoder_ != nullptr; }
    bool isPlaying() const { return playing_; }
    // Seconds played since the start.
    double time() const { return clock_; }
    double duration() const;
    const std::string& source() const { return source_; }
    std::shared_ptr<Texture> texture() const { return texture_; }
    // Pictures shown so far (the texture was updated this many times).
    long framesShown() const { return framesShown_; }

    void update() override;
    void onDisable() override;

private:
    void raise(ErrorCode code, ErrorReason reason, const std::string& message);
    bool startFromFirstPicture();
    bool decodeNext();
    void showPending();

    std::unique_ptr<VideoDecoder> decoder_;
    std::shared_ptr<Texture> texture_;
    std::vector<std::uint8_t> pending_;  // decoded picture waiting for its time
    double pendingTime_ = 0.0;
    bool hasPending_ = false;
    bool playing_ = false;
    double clock_ = 0.0;
    long framesShown_ = 0;
    std::string source_;
};

}  // namespace engine
