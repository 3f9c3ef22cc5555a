#pragma once
// A single-line text input. A press selects it (the back end then opens the platform's text
// input); typed UTF-8 text goes in at the caret, Backspace/Delete/Left/Right/Home/End edit,
// Enter or Escape or a press elsewhere ends editing and fires onEndEdit with the text.
// characterLimit counts characters (code points), 0 = no limit.
#include <string>

#include "engine/ui/Selectable.hpp"
#include "engine/ui/Signal.hpp"

namespace engine {

class Text;

class InputField : public Selectable {
public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;  // shown while the text is empty
    int characterLimit = 0;
    Color caretColor = Color::black();
    Signal<std::string> onValueChanged;
    Signal<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void setText(const std::string& text);  // cut to the limit; notifies onValueChanged
    bool isFocused() const { return focused_; }
    // Caret position in code points from the start.
    int caretPosition() const { return caret_; }
    void setCaretPosition(int position);
    // Focus from code, as a press would.
    void activate();
    void deactivate();

    void awake() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;
    void onPointerClick(const PointerEventData&) override;
    void onSelect() override;
    void onDeselect() override;

    // True when the caret is in its visible half of the blink.
    bool caretVisible() const;

private:
    void insert(const std::string& utf8);
    void sync();
    std::string text_;
    bool focused_ = false;
    int caret_ = 0;
    double blinkStart_ = 0;
};

}  // namespace engine
