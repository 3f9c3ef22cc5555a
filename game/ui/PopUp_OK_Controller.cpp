/*
 * Keeps a message's callback until OK is pressed, then runs it through a one-time dismissal.
 */
#include "game/ui/PopUp_OK_Controller.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/PanelMotion.hpp"

namespace ferlow {

void PopUp_OK_Controller::Initialize(const std::string& message, Callback okCallback) {
    if (text) text->text = message;
    okAction = std::move(okCallback);
}

void PopUp_OK_Controller::onOkButton() {
    engine::PanelMotion::dismissOnce(object(), [this] {
        // An empty callback is allowed: OK then only dismisses.
        if (okAction) okAction(*this);
    });
}

}  // namespace ferlow
