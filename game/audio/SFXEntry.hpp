#pragma once
// One effect of the sound catalogue: its name, its clip and its volume.
#include <string>

#include "engine/audio/AudioClip.hpp"

namespace ferlow {

struct SFXEntry {
    std::string idSound;
    engine::ClipRef clip;        // empty when the catalogue names a file that does not load
    float vol = 1.0f;            // 0..1
    std::string laterClip = {};  // the clip's path while its package has not arrived
};

}  // namespace ferlow
