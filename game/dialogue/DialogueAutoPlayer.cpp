/*
 * Acts as the player of a dialogue by polling its panel on each update and pressing what is
 * visible: first the next button, then a choice, both possibly in the same update. A press goes to
 * the object's Button if it has one, otherwise straight to the panel's handler.
 */
#include "game/dialogue/DialogueAutoPlayer.hpp"

#include <array>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "game/dialogue/InteractiveTextController.hpp"

namespace ferlow {

namespace {
bool shown(const engine::Ref<engine::SceneObject>& o) {
    return o && o->activeInHierarchy();
}

// Through the button when there is one, so its onClick wiring runs.
bool press(const engine::Ref<engine::SceneObject>& o) {
    if (!shown(o)) return false;
    if (auto* b = o->component<engine::Button>()) {
        b->click();
        return true;
    }
    return false;
}
}  // namespace

void DialogueAutoPlayer::update() {
    InteractiveTextController* p = panel.get();
    if (!p) return;
    if (shown(p->nextButton)) {
        if (!press(p->nextButton)) p->onButtonClick();
        ++nextPresses_;
    }
    if (!shown(p->multiChoiceButtonContainer)) return;
    const std::array<const engine::Ref<engine::SceneObject>*, 4> buttons = {&p->mcButton1, &p->mcButton2,
                                                                            &p->mcButton3, &p->mcButton4};
    int32_t want = nextAnswer_ < answers.size() ? answers[nextAnswer_] : 1;
    // The index moves on past the end of the list too: with answers {2, 3}, the third choice gets
    // 1.
    ++nextAnswer_;
    int32_t pressed = 0;
    if (want >= 1 && want <= 4 && shown(*buttons[want - 1])) {
        pressed = want;
    } else {
        for (int i = 0; i < 4 && !pressed; ++i)
            if (shown(*buttons[i])) pressed = i + 1;
        engine::Log::warning("Dialogue answer " + std::to_string(want) + " is not offered; answering " +
                             std::to_string(pressed));
    }
    // With no choice button visible, pressed is 0; testing that first keeps buttons[-1] from being
    // read, and the panel gets want itself.
    if (pressed == 0 || !press(*buttons[pressed - 1]))
        p->onMultiChoiceButtonClick(pressed == 0 ? want : pressed);
    answered_.push_back(pressed == 0 ? want : pressed);
}

}  // namespace ferlow
