#pragma once
// Plays a dialogue without a player, for the developer entry and for tests: presses the next
// button in the frame after it shows, and answers each choice with the next number of
// `answers` (1 once the list has run out). Presses go through the buttons themselves, so the
// scene's wiring is what gets exercised. An answer whose button is not offered is replaced by
// the first button that is, with a warning.
#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace ferlow {

class InteractiveTextController;

class DialogueAutoPlayer : public engine::Component {
public:
    engine::Ref<InteractiveTextController> panel;
    std::vector<int32_t> answers;

    void update() override;
    int nextPresses() const { return nextPresses_; }
    const std::vector<int32_t>& answered() const { return answered_; }

private:
    size_t nextAnswer_ = 0;
    int nextPresses_ = 0;
    std::vector<int32_t> answered_;
};

}  // namespace ferlow
