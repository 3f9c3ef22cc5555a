/*
 * Assembles shared menu pieces from UiKit's rects, panels and buttons. The logo, card and close
 * button are built under the object the caller passes in, while the curtain makes a canvas of its
 * own. Each call returns a reference to the new piece, so the caller can hang children on it or
 * adjust it.
 */
#include "game/ui/MenuArt.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/FadeAlpha.hpp"
#include "game/ui/UiKit.hpp"

namespace ferlow {

engine::RectTransform& MenuArt::logo(engine::SceneObject& parent, glm::vec2 fromTop) {
    auto& rt = UiKit::rect("Logo", &parent, {0.5f, 1.0f}, fromTop, {900, 420});
    UiKit::picture("Picture", &rt.object(), {0.5f, 0.5f}, {0, 0}, {900, 420}, "UI/Menu/ferlow_logo");
    return rt;
}

engine::RectTransform& MenuArt::card(engine::SceneObject& parent, const std::string& name, glm::vec2 position,
                                     glm::vec2 size, engine::Color band) {
    // The shadow is a sibling of the card, shifted by 14, and takes no presses, so the strip that
    // shows past the card is not a touch area.
    UiKit::panel(name + " Shadow", &parent, {0.5f, 0.5f}, position + glm::vec2(0, -14), size, UiKit::Shade,
                 48)
        .object()
        .component<engine::Image>()
        ->raycastTarget = false;
    auto& c = UiKit::panel(name, &parent, {0.5f, 0.5f}, position, size, UiKit::Cream, 48);
    c.object().component<engine::Image>()->raycastTarget = true;
    // Being 28 narrower leaves 14 free on each side: a card 940 wide gets a band of 912.
    UiKit::panel("Band", &c.object(), {0.5f, 1.0f}, {0, -14}, {size.x - 28, 22}, band, 11);
    return c;
}

engine::Button& MenuArt::closeButton(engine::SceneObject& parent, std::function<void()> onClick) {
    engine::Button& b = UiKit::iconButton("Close", &parent, {1.0f, 1.0f}, {-80, -90}, {120, 120}, UiKit::Red,
                                          "UI/Menu/icon_close");
    b.cancel = true;  // Escape closes the popup
    b.onClick.add(std::move(onClick));
    return b;
}

FadeAlpha& MenuArt::curtain(const std::string& name, int sortingOrder, float alphaFrom, float alphaTo,
                            float seconds) {
    engine::SceneObject& root = UiKit::canvas(name, sortingOrder);
    auto& black = root.addComponent<engine::Image>();
    // The opacity is set here as well as in FadeAlpha::start, so the curtain is already right
    // before that runs.
    black.color = engine::Color(0, 0, 0, alphaFrom);
    black.raycastTarget = false;
    auto& fade = root.addComponent<FadeAlpha>();
    fade.fader = &black;
    fade.alphaFrom = alphaFrom;
    fade.alphaTo = alphaTo;
    fade.duration = seconds;
    return fade;
}

}  // namespace ferlow
