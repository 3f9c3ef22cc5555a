#pragma once
// The gas of a solved pipes level: the moment the level is won, the route's blocks fill one
// after another from the start to the end, so the player sees the gas flow before the pins
// rise. It runs beside the closing sequence and changes none of its timings.
#include "engine/core/Component.hpp"

namespace ferlow {

class LevelPlayer;

class RouteFlow : public engine::Component {
public:
    // The whole route fills in this time, however long it is: the camera and the board's
    // descent take three seconds before the first pin.
    static constexpr float FILL_SECONDS = 2.4f;

    void update() override;

private:
    float elapsed_ = 0.0f;
    bool started_ = false;
    size_t filled_ = 0;
};

}  // namespace ferlow
