#pragma once
// Carries the cargo template of a level's vehicle: the closing sequence of a roads level copies
// `hold` onto the holder's object during and after the drive. The cargo template has an
// Animator with the boolean parameter "ForwardReverse" (true loads, false unloads).
#include "engine/core/Component.hpp"
#include "engine/core/Prefab.hpp"

namespace ferlow {

class SpecialObjectHolder : public engine::Component {
public:
    engine::Prefab hold;
};

}  // namespace ferlow
