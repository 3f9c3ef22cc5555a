/*
 * Turns the raw touches of each frame into swipe events. The start of a touch stores its place and
 * time; its end compares them with the limits, works out length and direction, and raises both
 * signals. Lengths are measured in shorter screen sides, so the same gesture counts alike on a
 * small and a large screen.
 */
#include "game/menu/SwipeHandler.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Screen.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"

namespace ferlow {

void SwipeHandler::start() {
    const int shorter = std::min(engine::Screen::width(), engine::Screen::height());
    // On a 1080 by 1920 screen this is 1/1080, so a swipe has to be longer than 216 pixels. A
    // screen without a size gives 1 instead of a division by zero.
    multiplier = shorter > 0 ? 1.0f / static_cast<float>(shorter) : 1.0f;
}

float SwipeHandler::angleOf(glm::vec2 d) {
    // atan2 with these arguments measures from straight up, and the quarter turn moves zero to the
    // right: (1, 0) gives 0 and (0, 1) gives about 1.571. For (0, -1) the sum is negative, and the
    // full turn added below makes it about 4.712.
    float theta = std::atan2(-d.x, d.y) + 1.5707964f;
    if (theta < 0.0f) theta += 6.2831855f;
    return theta;
}

SwipeDirection SwipeHandler::classify(float theta) {
    // Eight sectors of an eighth of a turn, each centred on its direction. Right lies across zero
    // and so needs two tests; the others follow in rising order, so an upper limit is enough: 0.8
    // is past 0.393 but not past 1.178 and is UpRight.
    if (theta <= 0.393f || theta > 5.89f) return SwipeDirection::Right;
    if (theta <= 1.178f) return SwipeDirection::UpRight;
    if (theta <= 1.963f) return SwipeDirection::Up;
    if (theta <= 2.749f) return SwipeDirection::UpLeft;
    if (theta <= 3.534f) return SwipeDirection::Left;
    if (theta <= 4.32f) return SwipeDirection::DownLeft;
    if (theta <= 5.105f) return SwipeDirection::Down;
    return SwipeDirection::DownRight;
}

void SwipeHandler::update() {
    if (OnSwipe.empty() && OnUserSwipe.empty()) return;
    // The secret gestures are drawn over the menu, whose every pixel is some picture that takes
    // presses: a finger the interface has claimed still counts here.
    const std::vector<engine::Touch>& touches = engine::Input::rawTouches();
    // Frames with no touch or with several fingers are passed over.
    if (touches.size() != 1) return;
    const engine::Touch& touch = touches.front();
    if (touch.phase == engine::TouchPhase::Began) {
        swipeStartedFrom = glm::vec3(touch.position, 0.0f);
        swipeStartTime = engine::Time::time();
        return;
    }
    // A touch the system cancels is judged just like one that was lifted.
    if (touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled) return;
    const glm::vec2 d = (touch.position - glm::vec2(swipeStartedFrom)) * multiplier;
    const float length = glm::length(d);
    if (length <= MIN_SWIPE_DISTANCE) return;
    if (engine::Time::time() > swipeStartTime + MAX_SWIPE_TIME) return;
    const SwipeDirection direction = classify(angleOf(d));
    // Both signals carry the same values; code subscribers hear the swipe first.
    OnSwipe(swipeStartedFrom, length, direction);
    OnUserSwipe(swipeStartedFrom, length, direction);
}

}  // namespace ferlow
