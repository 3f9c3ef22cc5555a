#pragma once
// The popup templates shared by every screen: a yes/no question and a message with OK (a screen's
// own popups, such as the level's pause popup, sit on the same card). Each is copied under a screen's popup
// container (full screen); it dims what lies behind and takes every press until one of its buttons closes it.
#include <glm/glm.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {
class Text;
}

namespace ferlow {

class Popups {
public:
    static engine::Prefab yesNo();
    static engine::Prefab ok();

    // The dim layer over the whole popup and the card in the middle of the screen, with its
    // coloured band; returns the card.
    static engine::SceneObject& card(engine::SceneObject& root, glm::vec2 size);
    // The card's message text, inside the given margins (left, bottom, right, top).
    static engine::Text& message(engine::SceneObject& card, glm::vec4 margins);

    // The one way a popup opens, on every screen: copies the template under the screen's popup
    // container, filling it, and hands its controller's Initialize the text and callbacks.
    // Returns the controller (none, with an error line, when the template has no such
    // controller).
    template <class Popup, class... Args>
    static Popup* open(const engine::Prefab& prototype, engine::SceneObject* container,
                       Args&&... initialize) {
        if (!prototype) return nullptr;
        engine::SceneObject& root = prototype.instantiate(container);
        root.transform().setLocalPosition(glm::vec3(0.0f));
        root.transform().setLocalScale(glm::vec3(1.0f));
        if (auto* rect = root.component<engine::RectTransform>()) {
            rect->setOffsetMin({0.0f, 0.0f});
            rect->setOffsetMax({0.0f, 0.0f});
        }
        auto* popup = root.component<Popup>();
        if (!popup) {
            engine::Log::error("Popup template '" + prototype.name() + "' has no controller");
            return nullptr;
        }
        popup->Initialize(std::forward<Args>(initialize)...);
        return popup;
    }
};

}  // namespace ferlow
