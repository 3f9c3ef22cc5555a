/*
 * Plays effects and music on two audio sources that are made on the manager's object when first
 * needed. A request by name goes through the catalogue to an entry, and the entry's clip then goes
 * to the effects or the music channel. Soft loops are tasks kept in a map by effect name, which is
 * how a later request or StopSFX finds them. Mute settings are stored as desired volumes, so they
 * also hold for channels made afterwards.
 */
#include "game/audio/SoundManager.hpp"

#include <fmt/format.h>

#include <climits>
#include <cmath>
#include <exception>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/puzzle/DebugSwitch.hpp"

namespace ferlow {

using engine::Log;

engine::Ref<SoundManager> SoundManager::_instance;

namespace {
// Counts each manager constructed, including those that soon give way, and so gives each a number
// for its object's name.
long gManagersMade = 0;
const char* flag(bool b) {
    return b ? "True" : "False";
}
}  // namespace

SoundManager::SoundManager() : instanceNumber_(++gManagersMade) {}

std::string SoundManager::SoftLoop::describe() const {
    return fmt::format("softloop task #{}", number);
}

SoundManager& SoundManager::instance() {
    if (SoundManager* existing = _instance.get()) return *existing;
    engine::SceneObject& holder = engine::SceneObject::create("[SOUND MGR]");
    SoundManager& manager = holder.addComponent<SoundManager>();
    // Set before the catalogue loads, so a call of instance() made meanwhile finds this manager
    // and does not make a second one.
    _instance = &manager;
    manager.database = SoundDatabase::load(SoundDatabase::RESOURCE_PATH);
    holder.dontDestroyOnLoad();
    return manager;
}

void SoundManager::start() {
    object().setName("[SOUND MGR] " + std::to_string(instanceNumber_));
    // A manager placed in a scene always gives way to the process's one.
    if (&instance() != this) engine::SceneObject::destroy(object());
}

void SoundManager::onApplicationQuit() {
    _instance.reset();
}

// With loopfor 10 and a clip of 4 seconds, 2.5 is cut to 2 and gives 3 plays, 12 seconds in all. A
// loopfor of 0 gives one play; -10 gives -1, which repeatPlay treats as no plays.
int SoundManager::iterationsFor(float loopfor, float clipLength) {
    // A clip without length (or a length that is not a number) would make the loop spin in one
    // frame: it plays once. A loopfor that is not a number counts as 0.
    if (!(clipLength > 0.0f)) return 1;
    if (std::isnan(loopfor)) loopfor = 0.0f;
    const double whole = std::trunc(double(loopfor / clipLength));
    // The limits are checked as doubles, because converting a value outside int's range is
    // undefined and adding one to INT_MAX would overflow.
    if (whole >= double(INT_MAX - 1)) return INT_MAX;
    if (whole <= double(INT_MIN)) return INT_MIN + 1;
    return int(whole) + 1;
}

void SoundManager::PlaySFX(const std::string& name, bool softloop, float loopfor) {
    if (Constants::debugEnabled) Log::infof("Playing SFX [{}] [{}] [{}]...", name, flag(softloop), loopfor);
    // An unknown name ends here in silence, while a known entry without a clip goes on and is
    // logged as a warning.
    if (const SFXEntry* entry = database.findSFX(name)) PlaySFX(name, *entry, softloop, loopfor);
}

void SoundManager::PlaySFX(const std::string& dbname, const SFXEntry& sfxEntry, bool softloop,
                           float loopfor) {
    try {
        // Must come before the channel is tested below, since the first sound played finds no
        // channel yet.
        BuildAudioSource();
        // Copies: the entry lives in the catalogue's cache, which a call below may change.
        const engine::ClipRef clip = sfxEntry.clip;
        const float vol = sfxEntry.vol;
        if (!clip || !asSoundEffects) throw std::runtime_error("no clip");
        if (!softloop) {
            asSoundEffects->playOneShot(clip, vol);
            return;
        }
        if (auto running = softLoops.find(dbname); running != softLoops.end()) {
            if (Constants::debugEnabled)
                Log::infof("PLAY Softloop already running [{}] {}", dbname, running->second.describe());
            // A new request for a running loop replaces it, so one name has at most one loop and
            // its time starts afresh.
            running->second.task.stop();
            softLoops.erase(running);
        }
        const int iterations = iterationsFor(loopfor, clip->length());
        if (Constants::debugEnabled)
            Log::infof("Soft Loop requested for [{}] : loopfor:{}, {}  iterations {}", clip->name(), loopfor,
                       clip->length(), iterations);
        SoftLoop loop;
        loop.number = ++softLoopCount_;
        loop.task = startTask(repeatPlay(clip, vol, iterations));
        if (Constants::debugEnabled) Log::infof("Started softloop [{}] {}", dbname, loop.describe());
        // A loop that runs out by itself leaves its entry here until the next request or StopSFX
        // for that name.
        softLoops[dbname] = loop;
    } catch (const std::exception&) {
        Log::warning("SFXEntry SFX CLIP HAS NOT BEEN FOUND!");
    }
}

engine::Task SoundManager::repeatPlay(engine::ClipRef clip, float volume, int repeat) {
    if (Constants::debugEnabled) Log::infof("Repeat Play starting for [{}].", clip->name());
    for (int iteration = 0; iteration < repeat; ++iteration) {
        if (Constants::debugEnabled) Log::infof("Repeat Play [{}] iteration {}...", clip->name(), iteration);
        // The channel is looked up again on each round because it may be destroyed during the
        // wait; the round then passes without sound.
        if (engine::AudioSource* channel = asSoundEffects.get()) channel->playOneShot(clip, volume);
        // Waiting the clip's length keeps the plays one after the other.
        co_await engine::wait(clip->length());
    }
    if (Constants::debugEnabled) Log::infof("Repeat Play completed for [{}].", clip->name());
}

void SoundManager::StopSFX(const std::string& name) {
    auto running = softLoops.find(name);
    if (running == softLoops.end()) return;
    if (Constants::debugEnabled)
        Log::infof("STOP Softloop already running [{}] {}", name, running->second.describe());
    running->second.task.stop();
    softLoops.erase(running);
}

void SoundManager::PlayBGM(const std::string& name, bool loop) {
    if (const BGMEntry* entry = database.findBGM(name)) PlayBGM(*entry, loop);
}

void SoundManager::PlayBGM(const BGMEntry& bgmEntry, bool loop) {
    try {
        BuildAudioSource();
        if (!bgmEntry.clip || !asMusic) throw std::runtime_error("no clip");
        asMusic->setLoop(loop);
        // A track that has ended still counts as set, so asking for it again does not start it
        // until StopBGM has cleared the clip.
        if (asMusic->clip() != bgmEntry.clip) {
            asMusic->setClip(bgmEntry.clip);
            asMusic->play();
        }
    } catch (const std::exception&) {
        Log::warning("BGMEntry BGM CLIP HAS NOT BEEN FOUND!");
    }
}

void SoundManager::StopBGM() {
    if (engine::AudioSource* music = asMusic.get(); music && music->clip()) {
        music->stop();
        // Clearing the clip lets PlayBGM start the same track again.
        music->setClip(nullptr);
    }
}

void SoundManager::StopAll() {
    StopBGM();
}

void SoundManager::setMuteSFX(bool muted) {
    // Stored even when there is no channel yet; BuildAudioSource uses it when it makes one.
    desiredVolumeSFX = muted ? 0.0f : 1.0f;
    if (asSoundEffects) asSoundEffects->setVolume(desiredVolumeSFX);
}

void SoundManager::setMuteBGM(bool muted) {
    desiredVolumeBGM = muted ? 0.0f : 1.0f;
    if (asMusic) asMusic->setVolume(desiredVolumeBGM);
}

void SoundManager::setMuteComplete(bool muted) {
    setMuteSFX(muted);
    setMuteBGM(muted);
}

void SoundManager::BuildAudioSource() {
    auto make = [this](float volume) {
        auto& source = object().addComponent<engine::AudioSource>();
        source.playOnAwake = false;
        source.setVolume(volume);
        source.bypassEffects = true;
        source.bypassListenerEffects = true;
        source.bypassReverbZones = true;
        return engine::Ref<engine::AudioSource>(source);
    };
    // Each channel is checked separately, so losing one does not replace the other.
    if (!asSoundEffects) asSoundEffects = make(desiredVolumeSFX);
    if (!asMusic) asMusic = make(desiredVolumeBGM);
}

}  // namespace ferlow
