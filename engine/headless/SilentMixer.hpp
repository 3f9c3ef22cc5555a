#pragma once
// The headless back end's mixer: it plays nothing and writes down every play, stop, volume and
// loop change with the game time, so tests can hear what the game played. It keeps track of
// what would still sound (a main voice ends after its clip's length, unless it loops).
//
//   auto& mixer = engine::SilentMixer::install();   // a fresh recorder for this test
//   ...
//   EXPECT_EQ(mixer.plays("menu").size(), 1u);
//
// When no mixer is installed and the program links the headless back end, a SilentMixer is the
// fallback, so headless runs and tests need no set-up.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioMixer.hpp"

namespace engine {

struct AudioEvent {
    enum class Kind { Play, OneShot, Stop, Volume, Loop };
    Kind kind;
    double time;  // game time (Time::time()) when it happened
    AudioSourceId source;
    std::string clip;  // name of the clip played (Play, OneShot); empty otherwise
    float volume;      // what the voice sounds at: source volume × scale (Play, OneShot, Volume)
    bool loop;         // Play, Loop
};

class SilentMixer : public AudioMixer {
public:
    // Installs a fresh recorder as the process's mixer and returns it.
    static SilentMixer& install();
    // The installed or fallback recorder, when the current mixer is one.
    static SilentMixer* active();

    void play(AudioSourceId source, const ClipRef& clip, float volume, bool loop) override;
    void playOneShot(AudioSourceId source, const ClipRef& clip, float volume, float volumeScale) override;
    void stop(AudioSourceId source) override;
    void setVolume(AudioSourceId source, float volume) override;
    void setLoop(AudioSourceId source, bool loop) override;
    bool isPlaying(AudioSourceId source) const override;
    void release(AudioSourceId source) override;

    const std::vector<AudioEvent>& events() const { return events_; }
    void clear() { events_.clear(); }
    // Plays and one-shots of the clip with that name, in order.
    std::vector<AudioEvent> plays(std::string_view clip) const;
    // Those of them that can be heard (volume above zero).
    std::vector<AudioEvent> heard(std::string_view clip) const;
    // The clip on the source's main voice while it sounds, else empty.
    std::string playingClip(AudioSourceId source) const;

private:
    struct MainVoice {
        ClipRef clip;
        double started = 0;  // unscaled time: sound does not slow down with the game
        bool loop = false;
        bool active = false;
    };
    void record(AudioEvent::Kind kind, AudioSourceId source, std::string clip, float volume, bool loop);

    std::vector<AudioEvent> events_;
    std::unordered_map<AudioSourceId, MainVoice> voices_;
};

}  // namespace engine
