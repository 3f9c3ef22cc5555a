/*
 * Plays clips through one SDL_mixer device: effects on mixing channels, music on a single stream.
 * open() loads the library and opens the device, and must succeed before playback calls go through
 * mix(). dataFor() decodes a clip on first use; the clip owns the result, while live_ lets the
 * mixer free it when it closes first. channels_ and the music fields record which source plays
 * which clip and hold the clip meanwhile, and sweep() clears finished entries before a new sound
 * starts.
 */
#include "engine/sdl/SdlMixer.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SharedLibrary.hpp"

namespace engine {
namespace {

// SDL_mixer and the decoders it pulls in (some twenty libraries) are loaded when the device
// opens, after the first picture, not before main runs.
#define FERLOW_MIXER_FUNCTIONS(X) \
    X(Mix_AllocateChannels)       \
    X(Mix_CloseAudio)             \
    X(Mix_FreeChunk)              \
    X(Mix_FreeMusic)              \
    X(Mix_HaltChannel)            \
    X(Mix_HaltMusic)              \
    X(Mix_Init)                   \
    X(Mix_LoadMUS_RW)             \
    X(Mix_LoadWAV_RW)             \
    X(Mix_OpenAudio)              \
    X(Mix_PlayChannel)            \
    X(Mix_PlayMusic)              \
    X(Mix_Playing)                \
    X(Mix_PlayingMusic)           \
    X(Mix_QuerySpec)              \
    X(Mix_Quit)                   \
    X(Mix_Volume)                 \
    X(Mix_VolumeMusic)

// The function list expands here into typed pointers and in loadMixer() into their binding, so a
// function called through mix() has to be in that list.
struct MixerApi {
#define X(name) decltype(&::name) name = nullptr;
    FERLOW_MIXER_FUNCTIONS(X)
#undef X
};

struct MixerLoad {
    MixerApi api;
    std::string error;  // empty once loaded
};

const MixerLoad& loadMixer() {
    // Runs once per process. A failure is remembered as well, so later calls return the same error
    // without another attempt.
    static const MixerLoad load = [] {
        MixerLoad l;
        SharedLibrary library;
        if (!library.open("libSDL2_mixer-2.0.so.0", l.error)) {
            l.error = "SDL_mixer could not be loaded: " + l.error;
            return l;
        }
// The first symbol not found ends the load with later pointers still null; open() refuses to go on
// when error is set.
#define X(name)                             \
    if (!library.bind(#name, l.api.name)) { \
        l.error = "SDL_mixer lacks " #name; \
        return l;                           \
    }
        FERLOW_MIXER_FUNCTIONS(X)
#undef X
        return l;
    }();
    return load;
}

// Only called once open() has loaded the library.
const MixerApi& mix() {
    return loadMixer().api;
}

// SDL_mixer keeps one device for the process; so do we.
bool gDeviceOpen = false;

int mixVolume(float v) {
    // Full volume is 128 in SDL_mixer, so 0.5 gives 64 and 1.5 is cut to 128.
    return std::clamp(int(std::lround(double(v) * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

}  // namespace

// Decoded samples (effects) or an open stream (music) of one clip, freed with the clip, or by
// the mixer when it closes first.
class SdlMixer::Data : public AudioMixer::ClipData {
public:
    explicit Data(SdlMixer* owner) : owner_(owner) {}
    ~Data() override {
        // No owner means the mixer has closed and already freed the samples, so no library call
        // may follow.
        if (!owner_) return;
        // Without this the mixer's destructor would later call orphan() on a deleted object.
        owner_->live_.erase(this);
        free();
    }
    void free() {
        if (chunk) mix().Mix_FreeChunk(chunk);
        if (music) mix().Mix_FreeMusic(music);
        // Cleared so that a second call finds nothing to free.
        chunk = nullptr;
        music = nullptr;
    }
    // Used when the mixer goes first: frees while the library is still open and makes the later
    // destructor do nothing.
    void orphan() {
        free();
        owner_ = nullptr;
    }

    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    // Set at the first attempt, whatever its result, so a clip that cannot be decoded is not
    // parsed again at every play.
    bool triedChunk = false;
    bool triedMusic = false;
    bool warned = false;

private:
    SdlMixer* owner_;
};

namespace {
// Without a sound card ALSA writes a dozen lines of its own to stderr while SDL looks for a
// device; the player gets our one warning instead (shown at --log-level warning). Only the
// device search is muted, on the main thread at start, before any script thread runs.
class StderrHeld {
public:
    StderrHeld() {
        // Text buffered before the switch still belongs on the real stderr.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Muted only if the original could be saved; otherwise it could not be restored.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~StderrHeld() {
        if (saved_ < 0) return;
        // Sends what was buffered while muted to /dev/null, before the real stderr returns.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StderrHeld(const StderrHeld&) = delete;
    StderrHeld& operator=(const StderrHeld&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

bool SdlMixer::install(const std::string& driver) {
    std::string error;
    auto mixer = open(error, driver);
    if (!mixer) {
        Log::warningf("Sound is off: {}", error);
        return false;
    }
    AudioMixer::install(std::move(mixer));
    return true;
}

std::unique_ptr<SdlMixer> SdlMixer::open(std::string& error, const std::string& driver) {
    if (gDeviceOpen) {
        error = "an SDL mixer is open already";
        return nullptr;
    }
    if (!loadMixer().error.empty()) {
        error = loadMixer().error;
        return nullptr;
    }
    // SDL picks its driver during SDL_InitSubSystem, so the hint has to come first.
    if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    {
        // The block ends the muting before the decoder warning below. On an early return the
        // destructor restores stderr too, so the caller's warning is visible.
        StderrHeld held;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("no audio: ") + SDL_GetError();
            return nullptr;
        }
        if (mix().Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            // The error text is copied before the subsystem shuts down, and the quit balances the
            // successful init above.
            error = std::string("the audio device does not open: ") + Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
    }
    // Lacking Ogg support only warns, since clips in other formats can still play.
    if ((mix().Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::warningf("SDL_mixer has no Ogg Vorbis decoder: {}", Mix_GetError());
    auto mixer = std::make_unique<SdlMixer>(Key{});
    // Set after the last early return, so a failed open leaves the way free for another try and
    // the destructor closes only a device that was opened.
    mixer->opened_ = true;
    gDeviceOpen = true;
    Uint16 format = 0;
    mix().Mix_QuerySpec(&mixer->frequency_, &format, &mixer->deviceChannels_);
    // Sized by what the mixer granted, so that an index in channels_ is also a valid channel
    // number.
    mixer->channels_.resize(size_t(mix().Mix_AllocateChannels(kInitialChannels)));
    return mixer;
}

SdlMixer::~SdlMixer() {
    if (opened_) {
        // Playback stops before the clips are let go, as their samples and streams are freed with
        // them.
        mix().Mix_HaltChannel(-1);
        mix().Mix_HaltMusic();
    }
    channels_.clear();  // may let clips go; their data leaves live_ on the way
    musicClip_.reset();
    // Clips still held elsewhere keep an emptied Data. orphan() does not change live_, so the
    // loop's iterators stay valid.
    for (Data* d : live_) d->orphan();
    live_.clear();
    if (opened_) {
        // Comes after every chunk and stream has been freed, because freeing them needs the open
        // library.
        mix().Mix_CloseAudio();
        mix().Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gDeviceOpen = false;
    }
}

SdlMixer::Data* SdlMixer::dataFor(const AudioClip& clip, bool wantStream) {
    auto* data = static_cast<Data*>(clip.mixerData(*this));
    if (!data) {
        auto owned = std::make_unique<Data>(this);
        data = owned.get();
        // live_ keeps a plain pointer; ownership passes to the clip on the next line.
        live_.insert(data);
        clip.setMixerData(*this, std::move(owned));
    }
    if (!opened_) return data;
    const auto& bytes = clip.bytes();
    // Stream and samples are kept separately: a streamed clip played as a one-shot is also decoded
    // into a chunk.
    if (wantStream && !data->music && !data->triedMusic) {
        data->triedMusic = true;
        // The stream reads the clip's bytes while it plays; the clip outlives its data.
        data->music = mix().Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    } else if (!wantStream && !data->chunk && !data->triedChunk) {
        data->triedChunk = true;
        // The final 1 makes SDL_mixer close the reader itself, even when decoding fails.
        data->chunk = mix().Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    }
    // Checks the form asked for and warns once per clip, not once per play.
    if ((wantStream ? !data->music : !data->chunk) && !data->warned) {
        data->warned = true;
        Log::warningf("Cannot decode the sound '{}': {}", clip.name(), Mix_GetError());
    }
    return data;
}

void SdlMixer::prepare(const AudioClip& clip) {
    dataFor(clip, clip.loadMode() == AudioClip::LoadMode::Streamed);
}

void SdlMixer::sweep() {
    // A sound that ends by itself leaves its entry behind. Clearing it releases the clip and stops
    // a later volume change from reaching the channel on behalf of the old source.
    for (size_t ch = 0; ch < channels_.size(); ++ch)
        if (channels_[ch].clip && !mix().Mix_Playing(int(ch))) channels_[ch] = {};
    if (musicClip_ && !mix().Mix_PlayingMusic()) {
        musicClip_.reset();
        musicSource_ = 0;
    }
}

int SdlMixer::startChunk(Mix_Chunk* chunk, int loops, float volume) {
    // Pick the free channel ourselves, so its volume is right before the first sample sounds.
    auto freeChannel = [&]() -> int {
        for (size_t ch = 0; ch < channels_.size(); ++ch)
            if (!mix().Mix_Playing(int(ch))) return int(ch);
        return -1;
    };
    int ch = freeChannel();
    if (ch < 0 && int(channels_.size()) < kMaxChannels) {
        // Doubles the channels up to kMaxChannels. The search then runs again; if the mixer
        // granted no more, it finds nothing and the sound is dropped.
        const int grown = std::min(kMaxChannels, int(channels_.size()) * 2);
        channels_.resize(size_t(mix().Mix_AllocateChannels(grown)));
        ch = freeChannel();
    }
    if (ch < 0) {
        Log::warning("Every sound channel is busy; a sound was dropped");
        return -1;
    }
    mix().Mix_Volume(ch, mixVolume(volume));
    return mix().Mix_PlayChannel(ch, chunk, loops);
}

void SdlMixer::applyVolume(size_t ch) {
    const Voice& v = channels_[ch];
    // The one-shot's own scale is applied again on each change: source volume 0.5 with scale 0.5
    // gives 0.25, or 32 of 128.
    mix().Mix_Volume(int(ch), mixVolume(volumes_[v.source] * v.scale));
}

void SdlMixer::stopMain(AudioSourceId source) {
    // The stream is halted before its clip is released, since it reads that clip's bytes.
    if (musicSource_ == source && musicClip_) {
        mix().Mix_HaltMusic();
        musicClip_.reset();
        musicSource_ = 0;
    }
    // One-shots have main unset and play on when their source starts another clip.
    for (size_t ch = 0; ch < channels_.size(); ++ch)
        if (channels_[ch].source == source && channels_[ch].main) {
            mix().Mix_HaltChannel(int(ch));
            channels_[ch] = {};
        }
}

void SdlMixer::play(AudioSourceId source, const ClipRef& clip, float volume, bool loop) {
    // A null clip returns before stopMain(), so the current sound continues.
    if (!clip) return;
    sweep();
    stopMain(source);
    // Recorded even when no device is open.
    volumes_[source] = volume;
    loops_[source] = loop;
    if (!opened_) return;
    if (clip->loadMode() == AudioClip::LoadMode::Streamed) {
        Data* data = dataFor(*clip, true);
        if (!data->music) return;
        // One music stream: a track started from another source takes it over.
        mix().Mix_VolumeMusic(mixVolume(volume));
        // Mix_PlayMusic counts plays, so 1 means once; Mix_PlayChannel below counts repeats, so
        // there 0 means once. In both, -1 loops without end.
        if (mix().Mix_PlayMusic(data->music, loop ? -1 : 1) != 0) {
            Log::warningf("Cannot play the music '{}': {}", clip->name(), Mix_GetError());
            return;
        }
        musicSource_ = source;
        // Replaced after the new track has started, so the clip of the previous one is held until
        // its stream is no longer in use.
        musicClip_ = clip;
        return;
    }
    Data* data = dataFor(*clip, false);
    if (!data->chunk) return;
    const int ch = startChunk(data->chunk, loop ? -1 : 0, volume);
    // Marked main, so isPlaying() reports it and the next play() from this source replaces it.
    if (ch >= 0) channels_[size_t(ch)] = {source, true, 1.0f, clip};
}

void SdlMixer::playOneShot(AudioSourceId source, const ClipRef& clip, float volume, float volumeScale) {
    if (!clip) return;
    sweep();
    // Stores the source's volume without the scale, which goes into the voice entry, so
    // setVolume() can combine them again.
    volumes_[source] = volume;
    if (!opened_) return;
    Data* data = dataFor(*clip, false);
    if (!data->chunk) return;
    const int ch = startChunk(data->chunk, 0, volume * volumeScale);
    if (ch >= 0) channels_[size_t(ch)] = {source, false, volumeScale, clip};
}

void SdlMixer::stop(AudioSourceId source) {
    // Ends the music and the main voice; the loop then halts the one-shots that stopMain() leaves.
    stopMain(source);
    for (size_t ch = 0; ch < channels_.size(); ++ch)
        if (channels_[ch].source == source) {
            mix().Mix_HaltChannel(int(ch));
            channels_[ch] = {};
        }
}

void SdlMixer::setVolume(AudioSourceId source, float volume) {
    volumes_[source] = volume;
    if (!opened_) return;
    // The clip test skips idle entries, whose source is no longer meaningful.
    for (size_t ch = 0; ch < channels_.size(); ++ch)
        if (channels_[ch].source == source && channels_[ch].clip) applyVolume(ch);
    if (musicSource_ == source && musicClip_) mix().Mix_VolumeMusic(mixVolume(volume));
}

void SdlMixer::setLoop(AudioSourceId source, bool loop) {
    loops_[source] = loop;
}

bool SdlMixer::isPlaying(AudioSourceId source) const {
    // Source 0 marks an idle music slot, so it never counts as playing.
    if (!opened_ || source == 0) return false;
    if (musicSource_ == source && musicClip_ && mix().Mix_PlayingMusic()) return true;
    // One-shots are passed over: a source with only those sounding is reported as not playing.
    for (size_t ch = 0; ch < channels_.size(); ++ch)
        if (channels_[ch].source == source && channels_[ch].main && mix().Mix_Playing(int(ch))) return true;
    return false;
}

void SdlMixer::release(AudioSourceId source) {
    // Stops first, so no voice still refers to the source when its settings are erased.
    stop(source);
    volumes_.erase(source);
    loops_.erase(source);
}

int SdlMixer::busyChannels() const {
    // With -1 the mixer returns the number of sounding channels; the music stream is not among
    // them.
    return opened_ ? mix().Mix_Playing(-1) : 0;
}

bool SdlMixer::decode(const AudioClip& clip, std::vector<int16_t>& samples, std::string& error) {
    samples.clear();
    if (!opened_) {
        error = "no audio device";
        return false;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    mix().Mix_QuerySpec(&frequency, &format, &channels);
    // Loading converts a clip to the device's format, so its bytes can be read as int16_t only if
    // the device mixes in that format.
    if (format != AUDIO_S16SYS) {
        error = "the device does not mix 16-bit samples";
        return false;
    }
    const auto& bytes = clip.bytes();
    Mix_Chunk* chunk = mix().Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!chunk) {
        error = Mix_GetError();
        return false;
    }
    // alen counts bytes: 4096 bytes make 2048 samples, which on a stereo device are 1024
    // interleaved left and right pairs.
    samples.resize(chunk->alen / sizeof(int16_t));
    std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(int16_t));
    // This chunk belongs to the call alone and is not kept in the clip's Data, so it is freed once
    // copied.
    mix().Mix_FreeChunk(chunk);
    return true;
}

}  // namespace engine
