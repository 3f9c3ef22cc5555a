#pragma once
// Localizer of a rich text label (engine::RichText on the same object). It also knows about
// right-to-left languages: every text is shown in the label's right-to-left mode when the
// current language needs it, and a label that starts in such a language has its horizontal
// alignment mirrored, once.
#include "engine/ui/RichText.hpp"
#include "game/localization/AbstractLocalizer.hpp"
#include "game/localization/TextCase.hpp"

#include <string>

namespace ferlow {

class LocalizerTextPro : public AbstractLocalizer<engine::RichText> {
public:
    TextCase textCase = TextCase::Normal;

    std::string DisplayedText();

    using AbstractLocalizer::UpdateLocalization;
    void UpdateLocalization() override;
    void UpdateLocalization(const std::string& newLocalizationKey) override;
    void UpdateLocalization(TextCase newTextCase);
    void UpdateLocalization(const std::string& newLocalizationKey, TextCase newTextCase);
    // Literal texts follow the current language's direction, unless a direction is given.
    void UpdateText(const std::string& newText);
    void UpdateText(const std::string& newText, TextCase newTextCase);
    void UpdateText(const std::string& newText, TextCase newTextCase, bool isRightToLeft);

    // Left and right swapped in the three rows; centred alignments stay.
    void InvertAlignment();
    static engine::TextAnchor MirroredAlignment(engine::TextAnchor alignment);

    void ExtendStart() override;

private:
    void show(const std::string& text, TextCase shownCase, bool isRightToLeft);
};

}  // namespace ferlow
