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
    // The popup eases out and then goes away; a second press before then must not run a
    // callback twice.
    if (closed_) return;
    closed_ = true;
    if (action) action(*this);
    engine::PanelMotion::dismiss(object());
}

}  // namespace ferlow
