#include "game/ui/PopUp_OK_Controller.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/PanelMotion.hpp"

namespace ferlow {

void PopUp_OK_Controller::Initialize(const std::string& message, Callback okCallback) {
    if (text) text->text = message;
    okAction = std::move(okCallback);
}

void PopUp_OK_Controller::onOkButton() {
    // A second press in the frame before the popup is gone does nothing.
    if (closed_) return;
    closed_ = true;
    if (okAction) okAction(*this);
    engine::PanelMotion::dismiss(object());
}

}  // namespace ferlow
