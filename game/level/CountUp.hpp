#pragma once
// A number that counts up to its value on a label: quickly at first, then settling, so the eye
// catches it and reads the last figure. It always ends on the exact value.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Text.hpp"

namespace ferlow {

class CountUp : public engine::Component {
public:
    static constexpr float Seconds = 1.1f;
    engine::Ref<engine::Text> text;
    float seconds = Seconds;

    // Starts from 0 towards value; with seconds at 0 the value shows at once.
    void countTo(int value);
    int value() const { return value_; }
    bool counting() const { return elapsed_ < seconds; }
    // What the label shows after `elapsed` of the count.
    static int shownAt(int value, float elapsed, float seconds);

    void update() override;

private:
    int value_ = 0;
    float elapsed_ = 1e9f;
};

}  // namespace ferlow
