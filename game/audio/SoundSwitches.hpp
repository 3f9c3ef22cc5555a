#pragma once
// The sound and music switches, wherever the player finds them (the level's pause popup, the
// menu's settings): the flag is stored and saved at once, the channel muted or unmuted, and the
// change reported as "settings:<screen>:sfx:mute:" or "settings:<screen>:bgm:mute:" followed by
// the new mute state, "True" or "False".
#include <string>

namespace ferlow {

class SoundSwitches {
public:
    static void setSoundActive(bool active, const std::string& screen);
    static void setMusicActive(bool active, const std::string& screen);
};

}  // namespace ferlow
