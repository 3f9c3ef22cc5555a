#pragma once
// Recognises quick one-finger swipes and sorts them into eight directions. A swipe is a touch
// that travels more than a fifth of the shorter screen side and ends within 0.3 seconds of
// game time. The hidden developer gestures listen to it. Fingers the interface took count too.
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/ui/Signal.hpp"

namespace ferlow {

enum class SwipeDirection {
    Up = 0,
    UpRight = 1,
    Right = 2,
    DownRight = 3,
    Down = 4,
    DownLeft = 5,
    Left = 6,
    UpLeft = 7
};

// (start position in screen pixels with z = 0, length in shorter-side units, direction)
using SwipeEvent = engine::Signal<glm::vec3, float, SwipeDirection>;

class SwipeHandler : public engine::Component {
public:
    static constexpr float MIN_SWIPE_DISTANCE = 0.2f;  // shorter screen sides
    static constexpr float MAX_SWIPE_TIME = 0.3f;      // seconds

    // Receivers wired up by the scene, raised after OnSwipe.
    SwipeEvent OnUserSwipe;
    // Receivers subscribed by code.
    engine::Signal<glm::vec3, float, SwipeDirection> OnSwipe;

    glm::vec3 swipeStartedFrom{0.0f};
    double swipeStartTime = 0.0;
    float multiplier = 1.0f;  // 1 / the shorter screen side in pixels

    void start() override;
    void update() override;

    // The direction of a swipe angle in radians, counter-clockwise from the right, 0 to 2π.
    static SwipeDirection classify(float theta);
    // The angle of a screen vector, counter-clockwise from the right, brought into [0, 2π).
    static float angleOf(glm::vec2 d);
};

}  // namespace ferlow
