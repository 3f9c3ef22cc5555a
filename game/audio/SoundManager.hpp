#pragma once
// The one sound manager of the process: effects and music by catalogue name.
//
//   SoundManager::instance().PlaySFX("item_move");
//   SoundManager::instance().PlaySFX("ambient_rain", true, 86400);   // a soft loop, stopped by name
//   SoundManager::instance().StopSFX("ambient_rain");
//   SoundManager::instance().PlayBGM("biometano", true);
//
// Effects layer over each other on the effects channel; music has a channel of its own and
// plays one track at a time. A soft loop replays an effect, one play after the other, for at
// least the time asked. The manager lives on its own object ("[SOUND MGR]"), made on first use
// and kept across scene loads; a manager placed in a scene gives way to it.
#include <map>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/task/Task.hpp"
#include "game/audio/SoundDatabase.hpp"

namespace ferlow {

class SoundManager : public engine::Component {
public:
    // A soft loop's repeat task, as registered under the effect's name.
    struct SoftLoop {
        engine::TaskHandle task;
        long number = 0;  // tells the loops apart in the debug lines
        std::string describe() const;
    };

    SoundManager();

    // The process's manager, made on first use.
    static SoundManager& instance();

    SoundDatabase database;
    float desiredVolumeSFX = 1.0f;
    float desiredVolumeBGM = 1.0f;
    std::map<std::string, SoftLoop> softLoops;
    engine::Ref<engine::AudioSource> asSoundEffects;
    engine::Ref<engine::AudioSource> asMusic;

    void start() override;
    void onApplicationQuit() override;

    // Plays an effect by name; a name the catalogue lacks does nothing, silently.
    void PlaySFX(const std::string& name, bool softloop = false, float loopfor = 0.0f);
    void PlaySFX(const std::string& dbname, const SFXEntry& sfxEntry, bool softloop, float loopfor);
    // Stops the soft loop registered under name: the plays still to come, not the one sounding.
    void StopSFX(const std::string& name);
    void PlayBGM(const std::string& name, bool loop = true);
    // Asking for the track already set changes only the loop flag: it is not restarted.
    void PlayBGM(const BGMEntry& bgmEntry, bool loop);
    void StopBGM();
    // Stops the music; effects and soft loops go on.
    void StopAll();
    void setMuteSFX(bool muted);
    void setMuteBGM(bool muted);
    void setMuteComplete(bool muted);

    // Makes the channels that do not exist yet, at their desired volume.
    void BuildAudioSource();

    // Plays of a soft loop: loopfor / clip length, truncated toward zero, plus one.
    static int iterationsFor(float loopfor, float clipLength);

private:
    engine::Task repeatPlay(engine::ClipRef clip, float volume, int repeat);

    static engine::Ref<SoundManager> _instance;
    long instanceNumber_;
    long softLoopCount_ = 0;
};

}  // namespace ferlow
