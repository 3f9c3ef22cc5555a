#pragma once
// Runs the particle systems below its object ahead when it is switched on, so weather is
// already falling on the first frame it shows (rain and snow would otherwise start from an
// empty sky every time a level opens).
#include "engine/core/Component.hpp"

namespace ferlow {

class ParticlePrewarm : public engine::Component {
public:
    float seconds = 4.0f;
    void onEnable() override;
};

}  // namespace ferlow
