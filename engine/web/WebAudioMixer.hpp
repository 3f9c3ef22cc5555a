#pragma once
// The browser's mixer: Web Audio. Each clip is decoded once by the browser (decodeAudioData, off
// the game's thread) into a buffer; each voice is a buffer source through a gain of its own (the
// one-shot's scale) into its audio source's gain (the source's volume), so volume changes apply
// live to every voice of the source. A voice asked for before its clip is decoded starts when
// the decode ends, if it is still wanted.
//
// Browsers keep sound off until the page is touched: the audio context is made suspended and
// resumed on the player's first touch, click or key; the game's own mutes are volumes, so they
// hold from the first sound on.
//
//   engine::WebAudioMixer::install();
#include "engine/audio/AudioMixer.hpp"

namespace engine {

class WebAudioMixer : public AudioMixer {
public:
    // False (and a warning) when the browser has no Web Audio: the game goes on silent.
    static bool install();
    ~WebAudioMixer() override;

    void play(AudioSourceId source, const ClipRef& clip, float volume, bool loop) override;
    void playOneShot(AudioSourceId source, const ClipRef& clip, float volume, float volumeScale) override;
    void stop(AudioSourceId source) override;
    void setVolume(AudioSourceId source, float volume) override;
    void setLoop(AudioSourceId source, bool loop) override;
    bool isPlaying(AudioSourceId source) const override;
    void release(AudioSourceId source) override;
    void prepare(const AudioClip& clip) override;

private:
    int bufferFor(const AudioClip& clip);
};

}  // namespace engine
