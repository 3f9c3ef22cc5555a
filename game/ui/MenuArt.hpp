#pragma once
// The pieces the menus are made of, on top of UiKit: the game's logo, the cream card with a
// coloured band that every menu popup sits on, a round close button, the black curtain that
// opens and closes a screen.
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/render/Color.hpp"

namespace engine {
class SceneObject;
class RectTransform;
class Button;
}  // namespace engine

namespace ferlow {

class FadeAlpha;

class MenuArt {
public:
    // "Ferlow" over the company's name, centred at the given point from the top.
    static engine::RectTransform& logo(engine::SceneObject& parent, glm::vec2 fromTop);
    // A card with a soft shadow and a band of colour along its top edge, centred in parent.
    static engine::RectTransform& card(engine::SceneObject& parent, const std::string& name,
                                       glm::vec2 position, glm::vec2 size, engine::Color band);
    // A round button with a cross, in the top-right corner of parent.
    static engine::Button& closeButton(engine::SceneObject& parent, std::function<void()> onClick);
    // A black canvas of its own over the whole screen, at opacity alphaFrom, ready to fade to
    // alphaTo over the given seconds. It lets presses through unless its image is made to stop them.
    static FadeAlpha& curtain(const std::string& name, int sortingOrder, float alphaFrom, float alphaTo,
                              float seconds);
};

}  // namespace ferlow
