/*
 * Turns the time since countTo into an eased whole number and writes it to the label until the
 * time is up.
 */
#include "game/level/CountUp.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.hpp"

namespace ferlow {

int CountUp::shownAt(int value, float elapsed, float seconds) {
    if (seconds <= 0.0f || elapsed >= seconds) return value;
    const float t = std::clamp(elapsed / seconds, 0.0f, 1.0f);
    // Halfway through, 1 - 0.5³ = 0.875, so a count to 200 shows 175.
    const float eased = 1.0f - std::pow(1.0f - t, 3.0f);  // ease out: fast, then settling
    return static_cast<int>(std::floor(static_cast<float>(value) * eased));
}

void CountUp::countTo(int value) {
    value_ = value;
    elapsed_ = 0.0f;
    if (text) text->text = std::to_string(shownAt(value_, elapsed_, seconds));
}

void CountUp::update() {
    // elapsed_ starts huge, so the label is left alone until countTo resets it.
    if (elapsed_ >= seconds) return;
    elapsed_ += engine::Time::deltaTime();
    if (text) text->text = std::to_string(shownAt(value_, elapsed_, seconds));
}

}  // namespace ferlow
