/*
 * Puts the text into the label after applying the case; without a label it does nothing.
 */
#include "game/localization/LocalizerText.hpp"

namespace ferlow {

void LocalizerText::show(const std::string& text, TextCase shownCase) {
    if (engine::Text* label = Component()) label->text = ApplyTextCase(text, shownCase);
}

}  // namespace ferlow
