#include "engine/audio/AudioSource.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"

namespace engine {

AudioSource::AudioSource() : id_(AudioMixer::newSourceId()) {}

// Whatever still sounds from this source stops with it.
AudioSource::~AudioSource() {
    if (AudioMixer* mixer = AudioMixer::existing()) mixer->release(id_);
}

void AudioSource::setClip(ClipRef clip) {
    if (clip == clip_) return;
    if (clip_ && AudioMixer::current().isPlaying(id_)) AudioMixer::current().stop(id_);
    clip_ = std::move(clip);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    AudioMixer::current().setLoop(id_, loop);
}

void AudioSource::setVolume(float volume) {
    if (std::isnan(volume)) volume = 0;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioMixer::current().setVolume(id_, volume_);
}

// A source plays from the moment it is added, also before its first awake (a scene builder's
// batch), but not while its object is inactive or the source is switched off.
bool AudioSource::canPlay() const {
    return enabled() && object().activeInHierarchy();
}

void AudioSource::play() {
    if (!clip_ || !canPlay()) return;
    AudioMixer::current().play(id_, clip_, volume_, loop_);
}

void AudioSource::stop() {
    AudioMixer::current().stop(id_);
}

bool AudioSource::isPlaying() const {
    return AudioMixer::current().isPlaying(id_);
}

void AudioSource::playOneShot(ClipRef clip, float volumeScale) {
    if (!clip || !canPlay()) return;
    if (std::isnan(volumeScale)) volumeScale = 0;
    AudioMixer::current().playOneShot(id_, clip, volume_, std::max(0.0f, volumeScale));
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

}  // namespace engine
