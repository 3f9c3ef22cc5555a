#pragma once
// Placed on animated figures: their animations call it to make sounds through the manager.
#include <string>

#include "engine/core/Component.hpp"

namespace ferlow {

class SimpleSoundPlayer : public engine::Component {
public:
    // An effect by name, without loop.
    void PlaySFX(const std::string& soundID);
    // One of the five step sounds "run1" ... "run5", each as likely.
    void PlayRunStep();
};

}  // namespace ferlow
