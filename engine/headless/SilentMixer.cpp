/*
 * Stands in for real audio by keeping two records: a log of events in call order, and the main
 * voice of each source. The log carries game time, while the voices use unscaled time to work out
 * whether a clip would still sound. No callback ends a voice; its end is computed when somebody
 * asks.
 */
#include "engine/headless/SilentMixer.hpp"

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Time.hpp"

namespace engine {
namespace {

std::unique_ptr<AudioMixer> makeSilent() {
    return std::make_unique<SilentMixer>();
}

// Linking this file makes the recorder the fallback mixer.
const bool gRegistered = (AudioMixer::setFallback(&makeSilent), true);

}  // namespace

SilentMixer& SilentMixer::install() {
    (void)gRegistered;
    // A new object brings an empty log and no voices. The reference is taken before ownership
    // moves to AudioMixer.
    auto owned = std::make_unique<SilentMixer>();
    SilentMixer& mixer = *owned;
    AudioMixer::install(std::move(owned));
    return mixer;
}

SilentMixer* SilentMixer::active() {
    // Gives null when the current mixer is of another type, so callers must check.
    return dynamic_cast<SilentMixer*>(&AudioMixer::current());
}

void SilentMixer::record(AudioEvent::Kind kind, AudioSourceId source, std::string clip, float volume,
                         bool loop) {
    events_.push_back({kind, Time::time(), source, std::move(clip), volume, loop});
}

void SilentMixer::play(AudioSourceId source, const ClipRef& clip, float volume, bool loop) {
    if (!clip) return;
    // Replaces whatever the source was playing and restarts its clock; no Stop event is logged for
    // the old clip.
    voices_[source] = {clip, Time::unscaledTime(), loop, true};
    record(AudioEvent::Kind::Play, source, clip->name(), volume, loop);
}

void SilentMixer::playOneShot(AudioSourceId source, const ClipRef& clip, float volume, float volumeScale) {
    if (!clip) return;
    // One-shots do not enter voices_, so isPlaying() and playingClip() ignore them. The logged
    // volume is the product: 0.5 at scale 0.5 is 0.25.
    record(AudioEvent::Kind::OneShot, source, clip->name(), volume * volumeScale, false);
}

void SilentMixer::stop(AudioSourceId source) {
    auto it = voices_.find(source);
    if (it != voices_.end()) it->second.active = false;
    // Logged even when the source has no voice, so the log shows calls, not just changes.
    record(AudioEvent::Kind::Stop, source, {}, 0, false);
}

void SilentMixer::setVolume(AudioSourceId source, float volume) {
    record(AudioEvent::Kind::Volume, source, {}, volume, false);
}

void SilentMixer::setLoop(AudioSourceId source, bool loop) {
    auto it = voices_.find(source);
    // The start time is kept, so switching looping off after the clip's length has passed ends the
    // voice at once.
    if (it != voices_.end()) it->second.loop = loop;
    record(AudioEvent::Kind::Loop, source, {}, 0, loop);
}

bool SilentMixer::isPlaying(AudioSourceId source) const {
    return !playingClip(source).empty();
}

std::string SilentMixer::playingClip(AudioSourceId source) const {
    auto it = voices_.find(source);
    if (it == voices_.end() || !it->second.active || !it->second.clip) return {};
    const MainVoice& v = it->second;
    // A 2 s clip started at 10 s sounds at 11.9 s and has ended at 12 s. Looping voices skip this
    // test and last until stopped, replaced or released.
    if (!v.loop && Time::unscaledTime() - v.started >= v.clip->length()) return {};
    return v.clip->name();
}

void SilentMixer::release(AudioSourceId source) {
    // Forgets the voice without logging an event.
    voices_.erase(source);
}

std::vector<AudioEvent> SilentMixer::plays(std::string_view clip) const {
    std::vector<AudioEvent> out;
    for (const auto& e : events_)
        if ((e.kind == AudioEvent::Kind::Play || e.kind == AudioEvent::Kind::OneShot) && e.clip == clip)
            out.push_back(e);
    return out;
}

std::vector<AudioEvent> SilentMixer::heard(std::string_view clip) const {
    std::vector<AudioEvent> out;
    // Judges the volume at the moment of playing; a later setVolume() does not alter the result.
    for (const auto& e : plays(clip))
        if (e.volume > 0) out.push_back(e);
    return out;
}

}  // namespace engine
