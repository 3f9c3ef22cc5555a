// The stage's video player: FFmpeg decodes into a texture, playing starts on load, and the
// end and error events carry what went wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "Fixtures.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/video/VideoDecoder.hpp"
#include "engine/video/VideoPlayer.hpp"

using engine::VideoPlayer;

namespace {

std::vector<std::uint8_t> fixture(const std::string& name) {
    return dialogue_test::readFile(dialogue_test::fixturePath(name));
}

struct Events {
    int prepared = 0, ended = 0;
    std::vector<std::pair<VideoPlayer::ErrorCode, VideoPlayer::ErrorReason>> errors;
    void watch(VideoPlayer& p) {
        p.onPrepared.add([this] { ++prepared; });
        p.onEnd.add([this] { ++ended; });
        p.onError.add(
            [this](VideoPlayer::ErrorCode c, VideoPlayer::ErrorReason r) { errors.emplace_back(c, r); });
    }
};

// Whether a library whose file name starts with `prefix` is mapped into this process.
bool loaded(const std::string& prefix) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/" + prefix) != std::string::npos) return true;
    return false;
}

// Before main, so before any test of this program could have opened a video.
const bool gVideoLoadedAtStart = loaded("libavcodec") || loaded("libavformat");

TEST(VideoPlayer, TheVideoLibrariesLoadOnlyWhenAVideoFirstOpens) {
    EXPECT_FALSE(gVideoLoadedAtStart);
    // ctest gives each test a process of its own; a whole run of this program may have opened
    // a video in an earlier test.
    if (loaded("libavcodec")) GTEST_SKIP() << "a test before this one opened a video";
    engine::HeadlessApp app;
    auto& player = engine::SceneObject::create("Video").addComponent<VideoPlayer>();
    engine::VideoDecoder idle;
    app.step();
    EXPECT_FALSE(loaded("libavcodec"));
    EXPECT_FALSE(loaded("libavformat"));
    ASSERT_TRUE(player.load("Video/intro"));
    EXPECT_TRUE(loaded("libavcodec"));
    EXPECT_TRUE(loaded("libavformat"));
}

TEST(VideoPlayer, PlaysTheIntroIntoATextureAndTellsTheEnd) {
    engine::HeadlessApp app;
    auto& player = engine::SceneObject::create("Video").addComponent<VideoPlayer>();
    Events events;
    events.watch(player);
    ASSERT_TRUE(player.load("Video/intro"));
    EXPECT_EQ(events.prepared, 1);
    EXPECT_TRUE(player.isPlaying());  // starts by itself
    ASSERT_TRUE(player.texture());
    EXPECT_EQ(player.texture()->width(), 480);
    EXPECT_EQ(player.texture()->height(), 270);
    EXPECT_NEAR(player.duration(), 6.0, 0.1);
    const auto firstVersion = player.texture()->version();
    const auto firstPixels = player.texture()->data();

    app.runFor(1.0);
    EXPECT_GT(player.texture()->version(), firstVersion);
    EXPECT_NEAR(static_cast<double>(player.framesShown()), 13.0, 2.0);  // 12 pictures a second
    EXPECT_NE(player.texture()->data(), firstPixels);
    EXPECT_EQ(events.ended, 0);

    app.runFor(5.5);
    EXPECT_EQ(events.ended, 1);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.framesShown(), 72);
    EXPECT_TRUE(events.errors.empty());
}

TEST(VideoPlayer, StopHoldsTheLastPictureAndPlaysNoFurther) {
    engine::HeadlessApp app;
    auto& player = engine::SceneObject::create("Video").addComponent<VideoPlayer>();
    player.playOnLoad = false;
    ASSERT_TRUE(player.load("Video/intro"));
    EXPECT_FALSE(player.isPlaying());
    app.runFor(0.5);
    EXPECT_EQ(player.framesShown(), 1);  // the first picture, waiting for play()
    player.play();
    app.runFor(0.5);
    long shown = player.framesShown();
    player.stop();
    app.runFor(1.0);
    EXPECT_EQ(player.framesShown(), shown);
    EXPECT_FALSE(player.isLoaded());
}

TEST(VideoPlayer, ErrorsNameWhatFailedAndWhy) {
    engine::HeadlessApp app;
    auto& player = engine::SceneObject::create("Video").addComponent<VideoPlayer>();
    Events events;
    events.watch(player);
    using C = VideoPlayer::ErrorCode;
    using R = VideoPlayer::ErrorReason;
    EXPECT_FALSE(player.load("Video/no_such_video"));
    EXPECT_FALSE(player.loadBytes({'n', 'o', 't', ' ', 'a', ' ', 'v', 'i', 'd', 'e', 'o'}, "text"));
    EXPECT_FALSE(player.loadBytes(fixture("sound_only.ogg"), "sound_only.ogg"));
    EXPECT_FALSE(player.loadBytes({}, "empty"));
    // A container we do not ship is refused before FFmpeg probes it.
    EXPECT_FALSE(player.load("Actors/Giulia.png"));
    const std::vector<std::pair<C, R>> expected = {
        {C::LoadFailed, R::NotFound},          {C::LoadFailed, R::UnsupportedFormat},
        {C::LoadFailed, R::NoVideoStream},     {C::LoadFailed, R::UnsupportedFormat},
        {C::LoadFailed, R::UnsupportedFormat},
    };
    EXPECT_EQ(events.errors, expected);
    EXPECT_EQ(events.prepared, 0);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_STREQ(VideoPlayer::name(C::LoadFailed), "LOAD_FAILED");
    EXPECT_STREQ(VideoPlayer::name(R::NoVideoStream), "NO_VIDEO_STREAM");
}

TEST(VideoPlayer, TruncatedFileFailsWithoutCrashing) {
    auto bytes = dialogue_test::readFile(dialogue_test::sourceDir() + "/assets/Video/intro.webm");
    ASSERT_GT(bytes.size(), 4000u);
    for (size_t cut : {size_t(200), bytes.size() / 2}) {
        engine::VideoDecoder decoder;
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        if (!decoder.open(part)) continue;  // refused outright: fine
        std::vector<std::uint8_t> rgba;
        double t = 0;
        int frames = 0;
        engine::VideoDecoder::Status s;
        while ((s = decoder.next(rgba, t)) == engine::VideoDecoder::Status::Frame) ++frames;
        EXPECT_LT(frames, 72) << cut;
    }
}

// Widths whose rows are no multiple of the scaler's vector width: it writes past the end of a
// tightly sized picture (seen by the address sanitizer and valgrind).
TEST(VideoDecoder, OddWidthsDecodeIntoPicturesOfExactlyTheirSize) {
    for (auto [name, w, h] :
         {std::tuple{"odd_250x100.webm", 250, 100}, std::tuple{"odd_270x480.webm", 270, 480}}) {
        engine::VideoDecoder decoder;
        ASSERT_TRUE(decoder.open(fixture(name))) << name << ": " << decoder.message();
        EXPECT_EQ(decoder.width(), w);
        EXPECT_EQ(decoder.height(), h);
        std::vector<std::uint8_t> rgba;
        double t = 0;
        int frames = 0;
        while (decoder.next(rgba, t) == engine::VideoDecoder::Status::Frame) {
            ++frames;
            EXPECT_EQ(rgba.size(), static_cast<size_t>(w) * h * 4) << name;
        }
        EXPECT_GE(frames, 2) << name;
        EXPECT_EQ(decoder.failure(), engine::VideoDecoder::Failure::None) << name;
    }
}

TEST(VideoDecoder, PicturesInOtherCodecsAreRefusedInAnyContainer) {
    for (const char* name : {"mpeg4.mp4", "h264.mkv"}) {
        engine::VideoDecoder decoder;
        EXPECT_FALSE(decoder.open(fixture(name))) << name;
        EXPECT_EQ(decoder.failure(), engine::VideoDecoder::Failure::UnsupportedCodec)
            << name << ": " << decoder.message();
    }
}

// A stream whose second picture claims 16352 × 15085: the decoder must not allocate for it,
// and no such picture comes out.
TEST(VideoDecoder, AStreamThatGrowsMidwayIsRefusedAtThatPicture) {
    auto bytes = fixture("odd_250x100.webm");  // every picture a key frame
    const std::vector<std::uint8_t> startCode = {0x9d, 0x01, 0x2a};
    auto first = std::search(bytes.begin(), bytes.end(), startCode.begin(), startCode.end());
    ASSERT_NE(first, bytes.end());
    auto second = std::search(first + 3, bytes.end(), startCode.begin(), startCode.end());
    ASSERT_NE(second, bytes.end());
    const std::uint8_t size[] = {0xe0, 0x3f, 0xed, 0x3a};  // 14-bit width and height, little-endian
    std::copy(std::begin(size), std::end(size), second + 3);

    engine::VideoDecoder decoder;
    ASSERT_TRUE(decoder.open(bytes)) << decoder.message();
    std::vector<std::uint8_t> rgba;
    double t = 0;
    int frames = 0;
    engine::VideoDecoder::Status status;
    while ((status = decoder.next(rgba, t)) == engine::VideoDecoder::Status::Frame) {
        ++frames;
        ASSERT_EQ(rgba.size(), 250u * 100u * 4u);
    }
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(status, engine::VideoDecoder::Status::Error);
}

}  // namespace
