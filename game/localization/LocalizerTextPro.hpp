#pragma once
// Localizer of a rich text label (engine::RichText on the same object). It also knows about
// right-to-left languages: every text is shown in the label's right-to-left mode when the
// current language needs it, and a label that starts in such a language has its horizontal
// alignment mirrored, once.
#include "engine/ui/RichText.hpp"
#include "game/localization/TextLocalizer.hpp"

namespace ferlow {

class LocalizerTextPro : public TextLocalizer<engine::RichText> {
public:
    // Literal texts follow the current language's direction, unless a direction is given.
    using TextLocalizer::UpdateText;
    void UpdateText(const std::string& newText, TextCase newTextCase, bool isRightToLeft);

    // Left and right swapped in the three rows; centred alignments stay.
    void InvertAlignment();
    static engine::TextAnchor MirroredAlignment(engine::TextAnchor alignment);

    void ExtendStart() override;

protected:
    // In the current language's direction.
    void show(const std::string& text, TextCase shownCase) override;
};

}  // namespace ferlow
