#pragma once
// Localizer of a plain text label (engine::Text on the same object).
#include "engine/ui/Text.hpp"
#include "game/localization/AbstractLocalizer.hpp"
#include "game/localization/TextCase.hpp"

#include <string>

namespace ferlow {

class LocalizerText : public AbstractLocalizer<engine::Text> {
public:
    // Case applied to every text shown (scene data).
    TextCase textCase = TextCase::Normal;

    // The label's current text.
    std::string DisplayedText();

    using AbstractLocalizer::UpdateLocalization;
    // The text of localizationKey with textCase.
    void UpdateLocalization() override;
    // Stores the key, then shows its text with textCase.
    void UpdateLocalization(const std::string& newLocalizationKey) override;
    // The text of localizationKey in the given case, for this display only.
    void UpdateLocalization(TextCase newTextCase);
    // The text of the given key in the given case; neither is stored.
    void UpdateLocalization(const std::string& newLocalizationKey, TextCase newTextCase);
    // A literal text (not a key), with textCase or the given case.
    void UpdateText(const std::string& newText);
    void UpdateText(const std::string& newText, TextCase newTextCase);

private:
    void show(const std::string& text, TextCase shownCase);
};

}  // namespace ferlow
