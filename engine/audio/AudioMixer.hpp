#pragma once
// The back end's mixer, as audio sources see it. Every AudioSource is a few voices in the
// mixer: one main voice (play / stop / loop) and any number of one-shots layered over it. The
// source's volume scales all of its voices, live.
//
// One mixer serves the process. The windowed game installs the SDL mixer at start-up; until a
// mixer is installed the fallback serves: the headless back end's recording SilentMixer when
// the program links it (every test does), else a mixer that drops everything.
//
//   engine::AudioMixer::install(std::move(mixer));   // the back end's
//   engine::AudioMixer::current().isPlaying(id);
#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;
using AudioSourceId = uint64_t;
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioMixer {
public:
    // What a back end keeps inside a clip (decoded samples, a stream). The clip owns it.
    class ClipData {
    public:
        virtual ~ClipData() = default;
    };

    AudioMixer();
    virtual ~AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Starts the source's main voice with clip, replacing what that voice played.
    virtual void play(AudioSourceId source, const ClipRef& clip, float volume, bool loop) = 0;
    // Plays clip once more on the source, over whatever the source plays already. The mixer keeps
    // the clip alive until the voice ends.
    virtual void playOneShot(AudioSourceId source, const ClipRef& clip, float volume, float volumeScale) = 0;
    // Stops every voice of the source.
    virtual void stop(AudioSourceId source) = 0;
    // Applies to the voices that sound now and to later ones.
    virtual void setVolume(AudioSourceId source, float volume) = 0;
    // Taken into account from the next play of the main voice.
    virtual void setLoop(AudioSourceId source, bool loop) = 0;
    // Whether the source's main voice still sounds (one-shots do not count).
    virtual bool isPlaying(AudioSourceId source) const = 0;
    // The source is gone: its voices stop and the mixer forgets it.
    virtual void release(AudioSourceId source) = 0;
    // Gets a clip ready ahead of its first play (decoding it, say). Optional.
    virtual void prepare(const AudioClip& clip) { (void)clip; }

    // Tells this mixer instance apart from any other, also from one later created at the same
    // address, so clips know whose data they hold.
    uint64_t instanceId() const { return instanceId_; }

    // The mixer that serves now (the fallback when none is installed).
    static AudioMixer& current();
    // Installs the back end's mixer; nullptr goes back to the fallback. The mixer replaced is
    // destroyed.
    static void install(std::unique_ptr<AudioMixer> mixer);
    static bool isInstalled();
    // The mixer that serves now without making one: null when none was made yet, and after the
    // process has begun to shut down (for destructors that only want to let go of voices).
    static AudioMixer* existing();
    // What serves when nothing is installed; the headless back end registers its recorder here.
    using Factory = std::unique_ptr<AudioMixer> (*)();
    static void setFallback(Factory factory);

    static AudioSourceId newSourceId();

private:
    uint64_t instanceId_;
};

}  // namespace engine
