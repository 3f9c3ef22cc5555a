#include "game/localization/LocalizerText.hpp"

namespace ferlow {

std::string LocalizerText::DisplayedText() {
    engine::Text* label = Component();
    return label ? label->text : std::string();
}

void LocalizerText::UpdateLocalization() {
    show(textOf(localizationKey), textCase);
}

void LocalizerText::UpdateLocalization(const std::string& newLocalizationKey) {
    AbstractLocalizer::UpdateLocalization(newLocalizationKey);
    show(textOf(localizationKey), textCase);
}

void LocalizerText::UpdateLocalization(TextCase newTextCase) {
    show(textOf(localizationKey), newTextCase);
}

void LocalizerText::UpdateLocalization(const std::string& newLocalizationKey, TextCase newTextCase) {
    show(textOf(newLocalizationKey), newTextCase);
}

void LocalizerText::UpdateText(const std::string& newText) {
    show(newText, textCase);
}

void LocalizerText::UpdateText(const std::string& newText, TextCase newTextCase) {
    show(newText, newTextCase);
}

void LocalizerText::show(const std::string& text, TextCase shownCase) {
    if (engine::Text* label = Component()) label->text = ApplyTextCase(text, shownCase);
}

}  // namespace ferlow
