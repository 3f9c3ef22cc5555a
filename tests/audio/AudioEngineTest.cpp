// The engine's audio layer on the headless back end: reading clip lengths from file headers,
// clips, and sources playing through the recording mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "AudioTestSupport.hpp"
#include "engine/audio/AudioProbe.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/resources/Resources.hpp"
#include "tests/TempFolder.hpp"

namespace {

using engine::AudioClip;
using engine::AudioEvent;
using engine::AudioProbe;

std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// A file that cannot be loaded is reported here without ending the test, and the caller gets an
// empty vector. A test that indexes into the result must therefore check its size first.
std::vector<uint8_t> asset(const char* path) {
    auto bytes = engine::Resources::loadBytes(path);
    EXPECT_TRUE(bytes) << path;
    return bytes ? *bytes : std::vector<uint8_t>{};
}

TEST(AudioProbe, ReadsExactLengthsFromHeaders) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int rate, channels;
        int64_t frames;
    };
    // Frames count one sample per channel, so the channel count does not change them: 1.25 s at
    // 8000 Hz is 10000 frames in stereo too, and 1.2 s at 44100 Hz is 52920.
    const std::vector<Case> cases = {
        {"mono WAVE made in code", audiotest::tone("a", 0.5)->bytes(), 8000, 1, 4000},
        {"stereo WAVE made in code", audiotest::tone("b", 1.25, 2)->bytes(), 8000, 2, 10000},
        // The engine loops of the game are exactly 1.2 s, the weather beds 12 s.
        {"mono Ogg Vorbis", asset("Sounds/Characters/car_move.ogg"), 44100, 1, 52920},
        {"stereo Ogg Vorbis", asset("Sounds/Game/ambient_rain.ogg"), 44100, 2, 529200},
    };
    for (const auto& c : cases) {
        std::string error;
        auto info = AudioProbe::probe(c.bytes.data(), c.bytes.size(), &error);
        // Must be fatal, because the lines below dereference info.
        ASSERT_TRUE(info) << c.what << ": " << error;
        EXPECT_EQ(info->sampleRate, c.rate) << c.what;
        EXPECT_EQ(info->channels, c.channels) << c.what;
        EXPECT_EQ(info->frames, c.frames) << c.what;
    }
}

TEST(AudioProbe, RefusesWhatIsNotAPlayableSound) {
    const std::vector<uint8_t> ogg = asset("Sounds/UI/menu_swipe.ogg");
    const std::vector<uint8_t> wav = audiotest::tone("w", 0.1)->bytes();
    // The edits below use fixed offsets up to byte 36, so both sounds have to be longer than that.
    ASSERT_GT(ogg.size(), 64u);
    ASSERT_GT(wav.size(), 64u);
    std::vector<uint8_t> opus = ogg;
    // The fixed part of an Ogg page header is 27 bytes and a one-entry segment table adds one
    // more, so the first packet, which names the codec, begins at byte 28.
    std::copy_n("OpusHead", 8, opus.begin() + 28);  // same page, another codec
    // Ends just before the segment table, so the page never says how long its contents are.
    std::vector<uint8_t> oggHeaderOnly(ogg.begin(), ogg.begin() + 27);
    // 12 bytes of RIFF and WAVE marks, 8 of chunk header and 16 of format fields make 36, so the
    // cut falls where the next chunk would begin.
    std::vector<uint8_t> noData(wav.begin(), wav.begin() + 36);  // RIFF header and format only
    std::vector<uint8_t> dataFirst = wav;
    std::copy_n("data", 4, dataFirst.begin() + 12);  // the format chunk renamed: data before format
    std::vector<uint8_t> badBlock = wav;
    // Byte 32 is the low byte of the block size, which for one channel of 2-byte samples has to be
    // 2.
    badBlock[32] = 7;  // block size that does not match 16-bit mono
    std::vector<uint8_t> compressed = wav;
    // Byte 20 is the low byte of the format tag, where plain PCM is 1.
    compressed[20] = 2;  // ADPCM

    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"shorter than any header", bytesOf("RIFF")},
        {"text", bytesOf("this is a level file, not a sound")},
        {"an Ogg page cut in its header", oggHeaderOnly},
        {"Ogg with another codec", opus},
        {"WAVE without data", noData},
        {"WAVE with data before its format", dataFirst},
        {"WAVE with a wrong block size", badBlock},
        {"WAVE that is not PCM", compressed},
    };
    for (const auto& [what, bytes] : cases) {
        std::string error;
        EXPECT_FALSE(AudioProbe::probe(bytes.data(), bytes.size(), &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

// Any cut of a real file reads as a shorter sound or as no sound, never out of bounds.
TEST(AudioProbe, TruncatedFilesNeverReadPastTheirEnd) {
    for (auto full : {asset("Sounds/Game/undo.ogg"), audiotest::tone("t", 0.3, 2)->bytes()}) {
        const auto whole = AudioProbe::probe(full.data(), full.size());
        ASSERT_TRUE(whole);
        // Starts at zero bytes. The odd step makes cuts fall inside the 4-byte stereo frames as
        // well as between them.
        for (size_t size = 0; size < full.size(); size += 37) {
            std::vector<uint8_t> cut(full.begin(), full.begin() + long(size));  // its own buffer, for ASan
            // A cut that is refused passes as it is; only one that still reads as a sound is
            // compared with the whole file.
            if (auto info = AudioProbe::probe(cut.data(), cut.size())) {
                EXPECT_LE(info->frames, whole->frames) << size;
                EXPECT_EQ(info->sampleRate, whole->sampleRate) << size;
            }
        }
    }
}

TEST(AudioClip, LoadsByResourcePathOrSaysWhyNot) {
    std::string error;
    // The path carries no file extension, and the clip takes its name from the last part of the
    // path.
    auto clip = AudioClip::load("Sounds/Characters/run2", AudioClip::LoadMode::Decompressed, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "run2");
    EXPECT_NEAR(clip->length(), 0.14f, 1e-4f);

    const std::vector<std::pair<const char*, const char*>> failures = {
        {"Sounds/UI/no_such_sound", "no_such_sound"},
        {"Sound Database", "Sound Database"},  // a resource, but not a sound
        {"../outside/the/assets", "outside"},
    };
    for (const auto& [path, mention] : failures) {
        // Cleared for each case, so that a message left by the one before cannot satisfy the
        // search below.
        error.clear();
        EXPECT_FALSE(AudioClip::load(path, AudioClip::LoadMode::Decompressed, &error)) << path;
        EXPECT_NE(error.find(mention), std::string::npos) << path << ": " << error;
    }
}

TEST(AudioClip, ADeferredClipReadsItsFileWhenFirstUsed) {
    ferlow::testing::TempFolder assets("ferlow-deferred");
    // The root is static state that outlives this test, so the old one is kept for the last line
    // to put back.
    const auto previous = engine::Resources::root();
    engine::Resources::setRoot(assets.path());
    auto put = [&](const char* file, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the next call reads them. Opening it again truncates, which lets a second
        // put replace the file.
        std::ofstream(assets.path() / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    put("beep.wav", audiotest::tone("short", 0.25)->bytes());
    std::string error;
    auto clip = AudioClip::deferred("beep", AudioClip::LoadMode::Decompressed, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "beep");
    // Changed before the clip is first used: what is played is what the file holds then.
    put("beep.wav", audiotest::tone("long", 0.5)->bytes());
    // The answer is 0.5 and not 0.25, so creating the clip and asking its name did not read the
    // sound.
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_FALSE(clip->bytes().empty());

    // A missing file is refused at once, unlike one whose contents turn out to be bad, which is
    // found only on first use.
    EXPECT_FALSE(AudioClip::deferred("no_such_sound", AudioClip::LoadMode::Decompressed, &error));
    EXPECT_NE(error.find("no_such_sound"), std::string::npos) << error;

    put("noise.ogg", bytesOf("not a sound at all"));
    auto broken = AudioClip::deferred("noise", AudioClip::LoadMode::Decompressed, &error);
    ASSERT_TRUE(broken);
    engine::LogCapture log;
    EXPECT_EQ(broken->length(), 0.0f);  // silence of no length, with the reason in the log
    EXPECT_TRUE(broken->bytes().empty());
    // Both length() and bytes() were asked, yet one error is expected: the failure is logged once,
    // not on each call.
    ASSERT_EQ(log.texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.texts(engine::LogLevel::Error)[0].find("noise"), std::string::npos);
    engine::Resources::setRoot(previous);
}

class AudioSourceTest : public audiotest::HeadlessAudio {
protected:
    // Each call makes a new object for its source, so sources in one test can be switched off or
    // destroyed separately. The reference is good only while that object lives.
    engine::AudioSource& makeSource() {
        auto& object = engine::SceneObject::create("Speaker");
        return object.addComponent<engine::AudioSource>();
    }
    std::vector<AudioEvent::Kind> kinds() const {
        std::vector<AudioEvent::Kind> out;
        for (const auto& e : mixer->events()) out.push_back(e.kind);
        return out;
    }
};

TEST_F(AudioSourceTest, OneShotsLayerOverTheMainVoiceAtSourceVolumeTimesScale) {
    auto& source = makeSource();
    auto music = audiotest::tone("music", 2.0);
    auto click = audiotest::tone("click", 0.1);
    source.setVolume(0.5f);
    source.setClip(music);
    source.setLoop(true);
    source.play();
    source.playOneShot(click, 0.8f);
    source.playOneShot(click);

    const auto clicks = mixer->plays("click");
    ASSERT_EQ(clicks.size(), 2u);
    // 0.5 of the source times a scale of 0.8 gives 0.4; the second click has no scale given and
    // sounds at the full 0.5.
    EXPECT_FLOAT_EQ(clicks[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(clicks[1].volume, 0.5f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(mixer->playingClip(source.id()), "music");
    // Nothing stopped the main voice on the way.
    for (const auto& e : mixer->events()) EXPECT_NE(e.kind, AudioEvent::Kind::Stop);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndEveryChangeIsRecorded) {
    auto& source = makeSource();
    // Each pair is the volume asked for and the one expected. NaN needs its own case because it
    // compares false with both limits, so a plain clamp can let it through.
    const std::vector<std::pair<float, float>> cases = {
        {0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& [asked, expected] : cases) {
        // Drops the events of earlier steps, so the count of one below belongs to this setVolume
        // alone.
        mixer->clear();
        source.setVolume(asked);
        EXPECT_FLOAT_EQ(source.volume(), expected) << asked;
        ASSERT_EQ(mixer->events().size(), 1u);
        EXPECT_EQ(mixer->events()[0].kind, AudioEvent::Kind::Volume);
        EXPECT_FLOAT_EQ(mixer->events()[0].volume, expected);
    }
}

TEST_F(AudioSourceTest, MainVoiceEndsAfterItsClipUnlessItLoops) {
    auto& once = makeSource();
    auto& looping = makeSource();
    auto clip = audiotest::tone("bed", 0.5);
    once.setClip(clip);
    looping.setClip(clip);
    looping.setLoop(true);
    once.play();
    looping.play();
    // The clip lasts 0.5 s and is checked at 0.4 s and 0.6 s, which leaves 0.1 s on either side
    // for the length of a frame. By then the looping source is in its second pass.
    app.runFor(0.4);
    EXPECT_TRUE(once.isPlaying());
    app.runFor(0.2);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(looping.isPlaying());
    looping.stop();
    EXPECT_FALSE(looping.isPlaying());
}

TEST_F(AudioSourceTest, SwitchedOffSourcesDoNotPlayAndStopWhenSwitchedOff) {
    auto clip = audiotest::tone("hum", 5.0);
    auto& disabled = makeSource();
    disabled.setClip(clip);
    disabled.setEnabled(false);
    disabled.play();
    disabled.playOneShot(clip);
    auto& hidden = makeSource();
    hidden.setClip(clip);
    hidden.object().setActive(false);
    hidden.play();
    // Covers both sources and the one-shot, and has to come before the third source plays the same
    // clip.
    EXPECT_TRUE(mixer->plays("hum").empty());

    auto& playing = makeSource();
    playing.setClip(clip);
    playing.play();
    ASSERT_TRUE(playing.isPlaying());
    playing.object().setActive(false);
    EXPECT_FALSE(playing.isPlaying());
}

TEST_F(AudioSourceTest, ANewClipOrTheSourcesEndStopsTheMainVoice) {
    auto& source = makeSource();
    source.setClip(audiotest::tone("first", 5.0));
    source.play();
    source.setClip(audiotest::tone("second", 5.0));
    // Setting a clip stops the old one without starting the new, so play() is needed again.
    EXPECT_FALSE(source.isPlaying());
    source.play();
    EXPECT_EQ(mixer->playingClip(source.id()), "second");

    // Copied now because the source is gone after the step; from then on only the mixer can be
    // asked about it.
    const auto id = source.id();
    engine::SceneObject::destroy(source.object());
    app.step();
    EXPECT_FALSE(mixer->isPlaying(id));
}

TEST_F(AudioSourceTest, ClipMemoryGoesWithTheLastHolder) {
    // A weak pointer sees whether the clip is alive without keeping it alive.
    std::weak_ptr<const AudioClip> watch;
    {
        // The inner scope ends the test's own hold on the clip, leaving only those of the source
        // and the mixer.
        auto& source = makeSource();
        auto clip = audiotest::tone("gone", 1.0);
        watch = clip;
        source.setClip(clip);
        source.play();
        engine::SceneObject::destroy(source.object());
    }
    EXPECT_FALSE(watch.expired());  // the source still holds it until the end of the frame
    app.step();
    // Fails if either the destroyed source or the mixer that was playing it still holds the clip.
    EXPECT_TRUE(watch.expired());
}

}  // namespace
