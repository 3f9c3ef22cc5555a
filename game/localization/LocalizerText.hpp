#pragma once
// Localizer of a plain text label (engine::Text on the same object).
#include "engine/ui/Text.hpp"
#include "game/localization/TextLocalizer.hpp"

namespace ferlow {

class LocalizerText : public TextLocalizer<engine::Text> {
protected:
    void show(const std::string& text, TextCase shownCase) override;
};

}  // namespace ferlow
