#include "game/localization/LocalizerTextPro.hpp"

namespace ferlow {

using engine::TextAnchor;

std::string LocalizerTextPro::DisplayedText() {
    engine::RichText* label = Component();
    return label ? label->text : std::string();
}

void LocalizerTextPro::UpdateLocalization() {
    show(textOf(localizationKey), textCase, languageIsRightToLeft());
}

void LocalizerTextPro::UpdateLocalization(const std::string& newLocalizationKey) {
    AbstractLocalizer::UpdateLocalization(newLocalizationKey);
    show(textOf(localizationKey), textCase, languageIsRightToLeft());
}

void LocalizerTextPro::UpdateLocalization(TextCase newTextCase) {
    show(textOf(localizationKey), newTextCase, languageIsRightToLeft());
}

void LocalizerTextPro::UpdateLocalization(const std::string& newLocalizationKey, TextCase newTextCase) {
    show(textOf(newLocalizationKey), newTextCase, languageIsRightToLeft());
}

void LocalizerTextPro::UpdateText(const std::string& newText) {
    show(newText, textCase, languageIsRightToLeft());
}

void LocalizerTextPro::UpdateText(const std::string& newText, TextCase newTextCase) {
    show(newText, newTextCase, languageIsRightToLeft());
}

void LocalizerTextPro::UpdateText(const std::string& newText, TextCase newTextCase, bool isRightToLeft) {
    show(newText, newTextCase, isRightToLeft);
}

TextAnchor LocalizerTextPro::MirroredAlignment(TextAnchor alignment) {
    return engine::mirrored(alignment);
}

void LocalizerTextPro::InvertAlignment() {
    if (engine::RichText* label = Component()) label->alignment = MirroredAlignment(label->alignment);
}

void LocalizerTextPro::ExtendStart() {
    // Only at start: a later change of language sets the text direction but leaves the layout
    // the scene (or this mirror) gave the label.
    if (languageIsRightToLeft()) InvertAlignment();
}

void LocalizerTextPro::show(const std::string& text, TextCase shownCase, bool isRightToLeft) {
    engine::RichText* label = Component();
    if (!label) return;
    label->rightToLeft = isRightToLeft;
    label->text = ApplyTextCase(text, shownCase);
}

}  // namespace ferlow
