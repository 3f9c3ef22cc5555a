/*
 * Shows the dialogue widgets and hands the player's input to a polling thread through the atomics
 * in fields_. An await method resets its atomic and then shows the widget; the press handler
 * stores the result and hides the widget again. A non-empty line of text also opens the box, which
 * update() closes after a spell without text. Each widget reference is checked before use, so an
 * unset one is skipped.
 */
#include "game/dialogue/InteractiveTextController.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Text.hpp"

namespace ferlow {

namespace {
void setText(const engine::Ref<engine::Text>& label, const std::string& txt) {
    if (auto* t = label.get()) t->text = txt;
}
void show(const engine::Ref<engine::SceneObject>& object, bool on) {
    if (auto* o = object.get()) o->setActive(on);
}
}  // namespace

namespace {
// Longer than the gap between one line and the next, shorter than a reader notices.
constexpr float kEmptyBoxGrace = 0.3f;
}  // namespace

void InteractiveTextController::start() {
    setBigTitle("");
    setLineOfText("");
    // Clearing the line leaves the box as it was, so it has to be hidden separately.
    show(textBox, false);
    show(nextButton, false);
    show(multiChoiceButtonContainer, false);
    configureMultiChoiceButtons(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    fields_->buttonClicked.store(false);
    fields_->answerClicked.store(NoAnswer);
}

void InteractiveTextController::setBigTitle(const std::string& txt) {
    setText(bigTitle, txt);
}
void InteractiveTextController::setLineOfText(const std::string& txt) {
    setText(lineOfText, txt);
    if (!txt.empty()) {
        // Only a real line restarts the count; an empty text leaves both the box and the count
        // alone, and update() takes over.
        emptyFor_ = 0.0f;
        show(textBox, true);
    }
}

void InteractiveTextController::update() {
    auto* box = textBox.get();
    const auto* line = lineOfText.get();
    if (!box || !box->activeSelf() || !line || !line->text.empty()) return;
    // Unscaled time keeps this running when game time is slowed or stopped. With frames of 0.125 s
    // the count goes 0.125, 0.25, 0.375, so the third empty frame hides the box.
    emptyFor_ += engine::Time::unscaledDeltaTime();
    if (emptyFor_ >= kEmptyBoxGrace) show(textBox, false);
}

void InteractiveTextController::setNextButtonText(const std::string& txt) {
    if (auto* o = nextButton.get())
        if (auto* t = o->componentInChildren<engine::Text>(true)) t->text = txt;
}

void InteractiveTextController::awaitForNextButton() {
    // Reset before showing, so that an earlier press cannot end this wait and a new one is not
    // erased.
    fields_->buttonClicked.store(false);
    show(nextButton, true);
}

void InteractiveTextController::onButtonClick(const engine::Component*) {
    fields_->buttonClicked.store(true);
    show(nextButton, false);
}

void InteractiveTextController::configureMultiChoiceButtons(const std::optional<std::string>& c1,
                                                            const std::optional<std::string>& c2,
                                                            const std::optional<std::string>& c3,
                                                            const std::optional<std::string>& c4) {
    const std::optional<std::string>* texts[] = {&c1, &c2, &c3, &c4};
    engine::Ref<engine::SceneObject>* buttons[] = {&mcButton1, &mcButton2, &mcButton3, &mcButton4};
    engine::Ref<engine::Text>* captions[] = {&mcButtonText1, &mcButtonText2, &mcButtonText3, &mcButtonText4};
    for (int i = 0; i < 4; ++i) {
        const auto& t = *texts[i];
        const bool present = t && !t->empty();
        if (present) setText(*captions[i], *t);
        show(*buttons[i], present);
    }
}

void InteractiveTextController::awaitForMultiChoiceButton() {
    fields_->answerClicked.store(NoAnswer);
    show(multiChoiceButtonContainer, true);
}

void InteractiveTextController::onMultiChoiceButtonClick(int32_t answerIndex) {
    // The first answer to a choice is the answer: another in the same frame, before the script
    // has read the first, would otherwise replace it.
    int32_t none = NoAnswer;
    // The exchange succeeds only while the field holds NoAnswer: after answer 2, a press of 0
    // returns here, until a reset reopens the choice.
    if (!fields_->answerClicked.compare_exchange_strong(none, answerIndex)) return;
    show(multiChoiceButtonContainer, false);
}

}  // namespace ferlow
