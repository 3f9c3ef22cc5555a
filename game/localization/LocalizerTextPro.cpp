#include "game/localization/LocalizerTextPro.hpp"

namespace ferlow {

using engine::TextAnchor;

void LocalizerTextPro::UpdateText(const std::string& newText, TextCase newTextCase, bool isRightToLeft) {
    engine::RichText* label = Component();
    if (!label) return;
    label->rightToLeft = isRightToLeft;
    label->text = ApplyTextCase(newText, newTextCase);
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

void LocalizerTextPro::show(const std::string& text, TextCase shownCase) {
    UpdateText(text, shownCase, languageIsRightToLeft());
}

}  // namespace ferlow
