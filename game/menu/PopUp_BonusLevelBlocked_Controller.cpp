/*
 * Fills the message and keeps the caller's action until OK is pressed. The press hands that action
 * to the panel's dismissal, so Initialize has to come first.
 */
#include "game/menu/PopUp_BonusLevelBlocked_Controller.hpp"

#include <fmt/format.h>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/PanelMotion.hpp"
#include "engine/ui/RichText.hpp"

namespace ferlow {

void PopUp_BonusLevelBlocked_Controller::Initialize(const std::string& description, int starCount,
                                                    Callback okCallback) {
    if (descriptionText) descriptionText->text = description;
    if (starNumberText) starNumberText->text = fmt::format("<b>x {}</b>", starCount);
    okAction = std::move(okCallback);
}

void PopUp_BonusLevelBlocked_Controller::OnOkButtonPressed() {
    engine::PanelMotion::dismissOnce(object(), [this] {
        // The action is optional; when it is set it receives this controller.
        if (okAction) okAction(*this);
    });
}

}  // namespace ferlow
