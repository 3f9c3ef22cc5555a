#include "engine/audio/AudioMixer.hpp"

#include <atomic>
#include <new>

namespace engine {
namespace {

// Drops everything; serves programs that link no back end at all.
class MuteMixer final : public AudioMixer {
public:
    void play(AudioSourceId, const ClipRef&, float, bool) override {}
    void playOneShot(AudioSourceId, const ClipRef&, float, float) override {}
    void stop(AudioSourceId) override {}
    void setVolume(AudioSourceId, float) override {}
    void setLoop(AudioSourceId, bool) override {}
    bool isPlaying(AudioSourceId) const override { return false; }
    void release(AudioSourceId) override {}
};

// Plain flag with no destructor, still readable while other statics are torn down.
bool gSlotGone = false;

struct MixerSlot {
    std::unique_ptr<AudioMixer> mixer;
    bool installed = false;
    AudioMixer::Factory fallback = nullptr;
    ~MixerSlot() {
        mixer.reset();
        gSlotGone = true;
    }
};

MixerSlot& slot() {
    static MixerSlot s;
    return s;
}

std::atomic<uint64_t> gNextInstance{1};
std::atomic<uint64_t> gNextSource{1};

}  // namespace

AudioMixer::AudioMixer() : instanceId_(gNextInstance++) {}

AudioMixer& AudioMixer::current() {
    if (gSlotGone) {
        // Objects torn down after the slot (static destructors at exit) still get a mixer to
        // talk to: one that is never destroyed and drops everything.
        alignas(MuteMixer) static unsigned char storage[sizeof(MuteMixer)];
        static MuteMixer* immortal = ::new (storage) MuteMixer();
        return *immortal;
    }
    MixerSlot& s = slot();
    if (!s.mixer) {
        if (s.fallback) s.mixer = s.fallback();
        if (!s.mixer) s.mixer = std::make_unique<MuteMixer>();
        s.installed = false;
    }
    return *s.mixer;
}

void AudioMixer::install(std::unique_ptr<AudioMixer> mixer) {
    MixerSlot& s = slot();
    s.mixer.reset();  // the old back end closes before the new one takes over
    s.mixer = std::move(mixer);
    s.installed = s.mixer != nullptr;
}

bool AudioMixer::isInstalled() {
    return !gSlotGone && slot().installed;
}

AudioMixer* AudioMixer::existing() {
    return gSlotGone ? nullptr : slot().mixer.get();
}

void AudioMixer::setFallback(Factory factory) {
    MixerSlot& s = slot();
    s.fallback = factory;
    if (!s.installed) s.mixer.reset();  // the next current() builds the new fallback
}

AudioSourceId AudioMixer::newSourceId() {
    return gNextSource++;
}

}  // namespace engine
