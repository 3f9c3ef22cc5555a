// The SDL_mixer back end, on SDL's "dummy" audio driver (it plays in real time into nothing,
// so no sound card is needed). Clips are long enough to be still sounding when checked.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AudioTestSupport.hpp"
#include "LoadedLibrary.hpp"
#include "engine/sdl/SdlMixer.hpp"

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::SdlMixer;

bool mixerLoaded() {
    return ferlow::testing::libraryLoaded("libSDL2_mixer-2.0.so.0");
}
// Before main, so before any test of this program could have opened a device.
const bool gMixerLoadedAtStart = mixerLoaded();

// SDL_mixer is no part of the start: its library (and the decoders it pulls in) loads when a
// device first opens.
TEST(SdlMixerLoading, TheLibraryLoadsWhenADeviceFirstOpens) {
    EXPECT_FALSE(gMixerLoadedAtStart);
    // ctest gives each test a process of its own; a whole run of this program may have opened
    // a device in an earlier test.
    if (mixerLoaded()) GTEST_SKIP() << "a test before this one opened a device";
    std::string error;
    auto sdl = SdlMixer::open(error, "dummy");
    ASSERT_TRUE(sdl) << error;
    EXPECT_TRUE(mixerLoaded());
}

class SdlMixerTest : public audiotest::HeadlessAudio {
protected:
    void SetUp() override {
        HeadlessAudio::SetUp();
        std::string error;
        sdl = SdlMixer::open(error, "dummy");
        ASSERT_TRUE(sdl) << error;
    }
    std::unique_ptr<SdlMixer> sdl;
};

TEST_F(SdlMixerTest, LayeredOneShotsNeverCutEachOtherOff) {
    auto clip = audiotest::tone("hum", 5.0);
    const auto source = AudioMixer::newSourceId();
    const int layers = SdlMixer::kInitialChannels + 8;  // more than the first pool holds
    for (int i = 0; i < layers; ++i) sdl->playOneShot(source, clip, 1.0f, 0.5f);
    EXPECT_EQ(sdl->busyChannels(), layers);
    EXPECT_GE(sdl->channelCount(), layers);
    EXPECT_FALSE(sdl->isPlaying(source));  // one-shots are not the main voice
    sdl->stop(source);
    EXPECT_EQ(sdl->busyChannels(), 0);
}

TEST_F(SdlMixerTest, MainVoiceIsReplacedByTheNextPlayAndLayersStay) {
    auto a = audiotest::tone("a", 5.0), b = audiotest::tone("b", 5.0);
    const auto source = AudioMixer::newSourceId();
    sdl->play(source, a, 1.0f, false);
    sdl->playOneShot(source, a, 1.0f, 1.0f);
    sdl->play(source, b, 1.0f, true);
    EXPECT_TRUE(sdl->isPlaying(source));
    EXPECT_EQ(sdl->busyChannels(), 2);  // b on the main voice, the one-shot of a
    sdl->setVolume(source, 0.0f);       // muted, still sounding (silently)
    EXPECT_TRUE(sdl->isPlaying(source));
    sdl->release(source);
    EXPECT_FALSE(sdl->isPlaying(source));
    EXPECT_EQ(sdl->busyChannels(), 0);
}

TEST_F(SdlMixerTest, MusicStreamsOnItsOwnStreamOneTrackAtATime) {
    std::string error;
    auto menu = AudioClip::load("Sounds/Music/menu", AudioClip::LoadMode::Streamed, &error);
    auto other = AudioClip::load("Sounds/Music/efficienza", AudioClip::LoadMode::Streamed, &error);
    ASSERT_TRUE(menu && other) << error;
    const auto first = AudioMixer::newSourceId(), second = AudioMixer::newSourceId();
    sdl->play(first, menu, 0.7f, true);
    EXPECT_TRUE(sdl->isPlaying(first));
    EXPECT_EQ(sdl->busyChannels(), 0);  // not on an effects channel
    sdl->play(second, other, 1.0f, true);
    EXPECT_FALSE(sdl->isPlaying(first));
    EXPECT_TRUE(sdl->isPlaying(second));
    sdl->stop(second);
    EXPECT_FALSE(sdl->isPlaying(second));
}

TEST_F(SdlMixerTest, AClipLivesWhileItSoundsAndGoesWhenItStops) {
    const auto source = AudioMixer::newSourceId();
    std::weak_ptr<const AudioClip> watch;
    {
        auto clip = audiotest::tone("held", 5.0);
        watch = clip;
        sdl->playOneShot(source, clip, 1.0f, 1.0f);
    }
    EXPECT_FALSE(watch.expired());
    sdl->stop(source);
    EXPECT_TRUE(watch.expired());
}

TEST_F(SdlMixerTest, ClosingTheDeviceBeforeItsClipsIsSafe) {
    auto clip = audiotest::tone("late", 5.0);
    sdl->playOneShot(AudioMixer::newSourceId(), clip, 1.0f, 1.0f);
    sdl.reset();   // decoded data inside the clip is freed with the device
    clip.reset();  // and the clip goes afterwards without touching it again
    std::string error;
    sdl = SdlMixer::open(error, "dummy");  // and the device opens again
    EXPECT_TRUE(sdl) << error;
}

TEST(SdlMixerInstall, InstallsAndGivesBackTheFallback) {
    ASSERT_TRUE(SdlMixer::install("dummy"));
    EXPECT_TRUE(AudioMixer::isInstalled());
    EXPECT_TRUE(dynamic_cast<SdlMixer*>(&AudioMixer::current()));
    std::string error;
    EXPECT_FALSE(SdlMixer::open(error, "dummy"));  // one device per process
    EXPECT_FALSE(error.empty());
    AudioMixer::install(nullptr);
    EXPECT_FALSE(AudioMixer::isInstalled());
    EXPECT_TRUE(engine::SilentMixer::active());
}

}  // namespace
