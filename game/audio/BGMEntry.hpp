#pragma once
// One music track of the sound catalogue.
#include <string>

#include "engine/audio/AudioClip.hpp"

namespace ferlow {

struct BGMEntry {
    std::string idSound;
    engine::ClipRef clip;        // streamed; empty when the file does not load
    std::string laterClip = {};  // the clip's path while its package has not arrived
};

}  // namespace ferlow
