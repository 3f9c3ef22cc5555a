/*
 * Describes the shared popups as Prefabs. Each builder puts the controller on the root, lays the
 * common card over it, gives the controller its message label and wires the buttons to its
 * methods. The label starts empty: Popups::open later passes the text and callbacks to Initialize.
 */
#include "game/ui/Popups.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/PopUp_OK_Controller.hpp"
#include "game/ui/PopUp_YesNo_Controller.hpp"
#include "game/ui/UiKit.hpp"

namespace ferlow {

using engine::Color;
using engine::TextAnchor;

engine::SceneObject& Popups::card(engine::SceneObject& root, glm::vec2 size) {
    root.addComponent<engine::RectTransform>().stretch();
    UiKit::blocker(&root, Color(0.08f, 0.06f, 0.12f, 0.55f));
    UiKit::panel("Card Shadow", &root, {0.5f, 0.5f}, {0, -14}, size, UiKit::Shade, 48);
    auto& c = UiKit::panel("Card", &root, {0.5f, 0.5f}, {0, 0}, size, UiKit::Cream, 48);
    // A coloured band along the top edge.
    UiKit::panel("Band", &c.object(), {0.5f, 1.0f}, {0, -14}, {size.x - 28, 22}, UiKit::Orange, 11);
    // The card is returned, not the root, so that labels and buttons are placed relative to the
    // card.
    return c.object();
}

engine::Text& Popups::message(engine::SceneObject& card, glm::vec4 margins) {
    return UiKit::label(&card, "", UiKit::Type::Heading, TextAnchor::MiddleCenter, UiKit::Ink, false,
                        margins);
}

engine::Prefab Popups::yesNo() {
    return engine::Prefab("PopUp YesNo", [](engine::SceneObject& root) {
        auto& popup = root.addComponent<PopUp_YesNo_Controller>();
        engine::SceneObject& c = card(root, {900, 620});
        // The margins leave a text area of 760 by 330 on the 900 by 620 card and keep the bottom
        // 230 for the buttons.
        popup.text = &message(c, {70, 230, 70, 60});
        engine::Ref<PopUp_YesNo_Controller> self(&popup);
        // At 195 either side of the centre and 330 wide, the buttons' inner edges stand 30 from
        // the middle, a gap of 60 between them.
        auto& no =
            UiKit::textButton("No", &c, {0.5f, 0.0f}, {-195, 130}, {330, 130}, UiKit::Red, "button_no");
        no.cancel = true;  // Escape answers no
        no.onClick.add(engine::callWhileAlive(self, &PopUp_YesNo_Controller::onNoButton));
        UiKit::textButton("Yes", &c, {0.5f, 0.0f}, {195, 130}, {330, 130}, UiKit::Green, "button_yes")
            .onClick.add(engine::callWhileAlive(self, &PopUp_YesNo_Controller::onYesButton));
    });
}

engine::Prefab Popups::ok() {
    return engine::Prefab("PopUp OK", [](engine::SceneObject& root) {
        auto& popup = root.addComponent<PopUp_OK_Controller>();
        engine::SceneObject& c = card(root, {900, 620});
        popup.text = &message(c, {70, 230, 70, 60});
        engine::Ref<PopUp_OK_Controller> self(&popup);
        auto& ok = UiKit::textButton("OK", &c, {0.5f, 0.0f}, {0, 130}, {380, 130}, UiKit::Green, "button_ok");
        // Escape counts as pressing OK, so okAction runs that way too.
        ok.cancel = true;
        ok.onClick.add(engine::callWhileAlive(self, &PopUp_OK_Controller::onOkButton));
    });
}

}  // namespace ferlow
