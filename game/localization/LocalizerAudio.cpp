/*
 * Installs voice clips on an audio source and controls their playback. A localized path and a clip
 * handed in both end in install, and each caller sets unloadRequest first because install reads it
 * to decide what to release and keep. Without a source the queries answer 0 or false and the
 * commands do nothing.
 */
#include "game/localization/LocalizerAudio.hpp"

#include <algorithm>

namespace ferlow {

float LocalizerAudio::AudioClipLength() {
    engine::AudioSource* source = Component();
    return source && source->clip() ? source->clip()->length() : 0.0f;
}

float LocalizerAudio::Volume() {
    engine::AudioSource* source = Component();
    return source ? source->volume() : 0.0f;
}

void LocalizerAudio::SetVolume(float volume) {
    if (engine::AudioSource* source = Component()) source->setVolume(std::clamp(volume, 0.0f, 1.0f));
}

bool LocalizerAudio::IsPlaying() {
    engine::AudioSource* source = Component();
    return source && source->isPlaying();
}

void LocalizerAudio::PlayAudioClip() {
    engine::AudioSource* source = Component();
    if (source && !source->isPlaying()) source->play();
}

void LocalizerAudio::StopAudioClip() {
    engine::AudioSource* source = Component();
    if (source && source->isPlaying()) source->stop();
}

void LocalizerAudio::UpdateLocalization() {
    UpdateLocalization(localizationKey);
}

void LocalizerAudio::UpdateLocalization(const std::string& newLocalizationKey) {
    // The base call comes first: the lookup below reads localizationKey, which must already be the
    // new key.
    AbstractLocalizer::UpdateLocalization(newLocalizationKey);
    const std::string path = textOf(localizationKey);
    std::shared_ptr<engine::AudioClip> clip = path.empty() ? nullptr : engine::AudioClip::load(path);
    if (!clip) {
        engine::Log::error(Message::Format(Message::ErrorMissingAudioClip, {path}));
        return;
    }
    // Set only once a clip is at hand, so a failed load changes neither the flag nor the source.
    unloadRequest = true;
    install(std::move(clip));
}

void LocalizerAudio::UpdateAudioClip(engine::ClipRef newAudioClip) {
    unloadRequest = false;
    install(std::move(newAudioClip));
}

void LocalizerAudio::install(engine::ClipRef newAudioClip) {
    engine::AudioSource* source = Component();
    if (!newAudioClip || !source) return;
    if (source->isPlaying()) source->stop();
    if (source->clip() && unloadRequest) {
        // Let go of the replaced clip now (see the header): the source's reference and ours.
        source->setClip(nullptr);
        loadedClip_.reset();
    }
    // Copied before the move below empties newAudioClip. A handed-in clip skips this, so
    // loadedClip_ still holds the earlier localized clip until the next localized one arrives.
    if (unloadRequest) loadedClip_ = newAudioClip;
    source->setClip(std::move(newAudioClip));
    // Playback does not restart by itself.
}

}  // namespace ferlow
