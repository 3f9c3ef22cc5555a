#pragma once
// A sound emitter on a scene object: one clip on its main voice (play, stop, loop) and any
// number of one-shots layered over it. It plays through the current AudioMixer.
//
//   auto& music = object.addComponent<engine::AudioSource>();
//   music.setClip(clip);
//   music.setLoop(true);
//   music.play();
//   effects.playOneShot(click, 0.8f);   // over whatever this source already plays
#include <memory>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const ClipRef& clip() const { return clip_; }
    // A different clip stops the main voice (as changing the record would).
    void setClip(ClipRef clip);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    float volume() const { return volume_; }
    // 0..1; applies at once to everything this source plays.
    void setVolume(float volume);

    // Starts the clip from its beginning on the main voice (restarting it if it plays).
    void play();
    // Stops the main voice and the one-shots.
    void stop();
    bool isPlaying() const;
    // Plays clip once at volume × volumeScale, layered over what plays already.
    void playOneShot(ClipRef clip, float volumeScale = 1.0f);

    // Starts the clip when the source is enabled. Off unless asked for.
    bool playOnAwake = false;
    // Our mixer has no effect chain, listener effects or reverb zones to bypass; the flags are
    // kept so scenes can say what they mean.
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;

    AudioSourceId id() const { return id_; }

    void onEnable() override;
    void onDisable() override;

private:
    bool canPlay() const;

    AudioSourceId id_;
    ClipRef clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
};

}  // namespace engine
