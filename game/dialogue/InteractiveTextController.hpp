#pragma once
// The words of the dialogue stage: a big title, a line of text, a next button and up to four
// answer buttons. Main-thread requests of the dialogue host write to it; the dialogue script
// thread resets and polls its two answer fields.
//
// The two answer fields live in a block of their own (AnswerFields) that the script thread
// holds a share of, so a poll never reads a panel that a scene change has just destroyed. Each
// field is a single atomic value.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace ferlow {

class InteractiveTextController : public engine::Component {
public:
    struct AnswerFields {
        std::atomic<bool> buttonClicked{false};
        std::atomic<int32_t> answerClicked{-1};
    };
    static constexpr int32_t NoAnswer = -1;

    // Set in the scene.
    engine::Ref<engine::Text> bigTitle;
    engine::Ref<engine::Text> lineOfText;
    // The box around the line: shown with its first text, never empty on screen; between two
    // lines (cleared, then the next set a moment later) it stays, and it goes once no line has
    // followed for a little while.
    engine::Ref<engine::SceneObject> textBox;
    engine::Ref<engine::SceneObject> nextButton;
    engine::Ref<engine::SceneObject> multiChoiceButtonContainer;
    engine::Ref<engine::SceneObject> mcButton1, mcButton2, mcButton3, mcButton4;
    engine::Ref<engine::Text> mcButtonText1, mcButtonText2, mcButtonText3, mcButtonText4;

    void start() override;
    void update() override;

    void setBigTitle(const std::string& txt);
    void setLineOfText(const std::string& txt);
    // The caption of the next button (the label on the button's object or below it).
    void setNextButtonText(const std::string& txt);

    void awaitForNextButton();
    bool isNextButtonClicked() const { return fields_->buttonClicked.load(); }
    // The next button's press handler; the sender is not used.
    void onButtonClick(const engine::Component* sender = nullptr);
    void resetNextButton() { fields_->buttonClicked.store(false); }

    // A button is shown, with its caption, only for a present and non-empty text; the others are
    // hidden and keep their captions.
    void configureMultiChoiceButtons(const std::optional<std::string>& c1,
                                     const std::optional<std::string>& c2,
                                     const std::optional<std::string>& c3,
                                     const std::optional<std::string>& c4);
    void awaitForMultiChoiceButton();
    int32_t isMultiChoiceButtonClicked() const { return fields_->answerClicked.load(); }
    // The answer buttons' press handler: each button passes its own number.
    void onMultiChoiceButtonClick(int32_t answerIndex);
    void resetMultiChoiceButtons() { fields_->answerClicked.store(NoAnswer); }

    bool buttonClicked() const { return isNextButtonClicked(); }
    int32_t answerClicked() const { return isMultiChoiceButtonClicked(); }
    // The fields, shared with whoever polls them from another thread.
    std::shared_ptr<AnswerFields> answerFields() const { return fields_; }

private:
    std::shared_ptr<AnswerFields> fields_ = std::make_shared<AnswerFields>();
    float emptyFor_ = 0.0f;  // seconds the shown box has been without a line
};

}  // namespace ferlow
