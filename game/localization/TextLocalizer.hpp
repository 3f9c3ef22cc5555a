#pragma once
// What the two text localizers share: a case applied to every text shown, and the ways to show
// a key's text or a literal one, for this display only or stored. Label is engine::Text or a
// kind of it; how a text reaches the label is the localizer's own (show).
#include "game/localization/AbstractLocalizer.hpp"
#include "game/localization/TextCase.hpp"

#include <string>

namespace ferlow {

template <class Label>
class TextLocalizer : public AbstractLocalizer<Label> {
    using Base = AbstractLocalizer<Label>;

public:
    // Case applied to every text shown (scene data).
    TextCase textCase = TextCase::Normal;

    // The label's current text.
    std::string DisplayedText() {
        Label* label = this->Component();
        return label ? label->text : std::string();
    }

    using Base::UpdateLocalization;
    // The text of localizationKey with textCase.
    void UpdateLocalization() override { show(Base::textOf(this->localizationKey), textCase); }
    // Stores the key, then shows its text with textCase.
    void UpdateLocalization(const std::string& newLocalizationKey) override {
        Base::UpdateLocalization(newLocalizationKey);
        show(Base::textOf(this->localizationKey), textCase);
    }
    // The text of localizationKey in the given case, for this display only.
    void UpdateLocalization(TextCase newTextCase) { show(Base::textOf(this->localizationKey), newTextCase); }
    // The text of the given key in the given case; neither is stored.
    void UpdateLocalization(const std::string& newLocalizationKey, TextCase newTextCase) {
        show(Base::textOf(newLocalizationKey), newTextCase);
    }
    // A literal text (not a key), with textCase or the given case.
    void UpdateText(const std::string& newText) { show(newText, textCase); }
    void UpdateText(const std::string& newText, TextCase newTextCase) { show(newText, newTextCase); }

protected:
    virtual void show(const std::string& text, TextCase shownCase) = 0;
};

}  // namespace ferlow
