#pragma once
// Localizer of an audio source (engine::AudioSource on the same object): the key's value in the
// current language is the resource path of the voice clip to install.
//
// Clip release: a clip that this localizer loads for a language belongs to it. When a localized
// clip is installed, the clip it replaces is let go at once, whatever its origin, so a language
// change does not leave the previous language's voice in memory. A clip handed in with
// UpdateAudioClip is installed without releasing the one it replaces. Letting go never pulls a
// clip from under someone else: a clip that other code still holds (a shared effect, say) lives
// on for them; only this localizer's and the source's references go.
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "game/localization/AbstractLocalizer.hpp"

#include <memory>
#include <string>

namespace ferlow {

class LocalizerAudio : public AbstractLocalizer<engine::AudioSource> {
public:
    // The clip being installed came from a localized resource path.
    bool unloadRequest = false;

    // The current clip's length in seconds, 0 without a clip.
    float AudioClipLength();
    float Volume();
    // Clamped to 0..1.
    void SetVolume(float volume);
    bool IsPlaying();
    // Starts playing unless already playing.
    void PlayAudioClip();
    // Stops if playing.
    void StopAudioClip();

    using AbstractLocalizer::UpdateLocalization;
    void UpdateLocalization() override;
    // Stores the key and installs the clip its value names; a path that finds no clip is reported
    // and the source keeps its clip.
    void UpdateLocalization(const std::string& newLocalizationKey) override;
    // Installs a given clip (no key involved); nullptr is ignored.
    void UpdateAudioClip(engine::ClipRef newAudioClip);

private:
    void install(engine::ClipRef newAudioClip);

    // The localized clip this localizer loaded last, kept until a later localized clip replaces it.
    engine::ClipRef loadedClip_;
};

}  // namespace ferlow
