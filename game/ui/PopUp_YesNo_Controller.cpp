/*
 * Keeps a callback for each answer and sends both buttons through one close path, so the first
 * press decides.
 */
#include "game/ui/PopUp_YesNo_Controller.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/PanelMotion.hpp"

namespace ferlow {

void PopUp_YesNo_Controller::Initialize(const std::string& message, Callback yesCallback,
                                        Callback noCallback) {
    if (text) text->text = message;
    yesAction = std::move(yesCallback);
    noAction = std::move(noCallback);
}

void PopUp_YesNo_Controller::onYesButton() {
    close(yesAction);
}
void PopUp_YesNo_Controller::onNoButton() {
    close(noAction);
}

void PopUp_YesNo_Controller::close(const Callback& action) {
    // The reference is to yesAction or noAction, members that live as long as the popup; a
    // reference to a local would not be sure to last until the call.
    engine::PanelMotion::dismissOnce(object(), [this, &action] {
        if (action) action(*this);
    });
}

}  // namespace ferlow
