#pragma once
// The pieces the level screen's interface is made of, in the game's look: rounded panels,
// large friendly buttons with a soft shadow, labels in the one font family, pictures from the
// resources. Every label that shows a catalogue text carries a LocalizerText, so it follows a
// change of language.
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/render/Color.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/TextLayout.hpp"

namespace engine {
class SceneObject;
class RectTransform;
class Text;
class Image;
class Button;
class Toggle;
}  // namespace engine

namespace ferlow {

class UiKit {
public:
    // The palette: warm cream panels and dark ink, orange and green actions, the Korvel blue.
    static constexpr engine::Color Ink = engine::Color::rgb(0x3b2f2a);
    static constexpr engine::Color Cream = engine::Color::rgb(0xfff6e6);
    static constexpr engine::Color Sand = engine::Color::rgb(0xf3e2c3);
    static constexpr engine::Color Orange = engine::Color::rgb(0xf08a24);
    static constexpr engine::Color Green = engine::Color::rgb(0x4fa046);
    static constexpr engine::Color Blue = engine::Color::rgb(0x1f5fa8);
    static constexpr engine::Color Red = engine::Color::rgb(0xd9534f);
    static constexpr engine::Color Shade = engine::Color(0.0f, 0.0f, 0.0f, 0.22f);

    // The type scale, in canvas units at 1080 wide: every label takes one of these sizes. Titles,
    // buttons and big numbers are set in the display face (Text::display), the rest in the body
    // face.
    struct Type {
        static constexpr float Display = 96;  // a screen's one big word
        static constexpr float Title = 64;    // a panel's or a page's title
        static constexpr float Heading = 52;  // a card's heading, a popup's question
        static constexpr float Button = 48;   // a button's caption
        static constexpr float Body = 42;     // running text
        static constexpr float Small = 34;    // captions, column heads, counters
    };

    // A root object with a canvas drawn at sortingOrder.
    static engine::SceneObject& canvas(const std::string& name, int sortingOrder);
    // A plain element: fixed size at an anchor point of the parent (pivot there too).
    static engine::RectTransform& rect(const std::string& name, engine::SceneObject* parent, glm::vec2 anchor,
                                       glm::vec2 position, glm::vec2 size);
    // An element that fills the parent, inset by (left, bottom, right, top).
    static engine::RectTransform& fill(const std::string& name, engine::SceneObject* parent,
                                       glm::vec4 margins = glm::vec4(0.0f));
    static engine::RectTransform& panel(const std::string& name, engine::SceneObject* parent,
                                        glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                                        engine::Color colour, float radius = 36);
    // A dim layer over the whole parent that takes every press; the parent becomes a panel that
    // eases in and out (PanelMotion).
    static engine::Image& blocker(engine::SceneObject* parent, engine::Color colour);
    // A label filling its parent (inset by margins); with a key it is localized.
    static engine::Text& label(engine::SceneObject* parent, const std::string& text, float size,
                               engine::TextAnchor align, engine::Color colour = Ink, bool bold = false,
                               glm::vec4 margins = glm::vec4(0.0f));
    static engine::Text& localizedLabel(engine::SceneObject* parent, const std::string& key, float size,
                                        engine::TextAnchor align, engine::Color colour = Ink,
                                        bool bold = false, glm::vec4 margins = glm::vec4(0.0f));
    // A picture from the resources (a path without extension).
    static engine::Image& picture(const std::string& name, engine::SceneObject* parent, glm::vec2 anchor,
                                  glm::vec2 position, glm::vec2 size, const std::string& path);
    // A button with a localized caption, or an icon (and an optional caption under it).
    static engine::Button& textButton(const std::string& name, engine::SceneObject* parent, glm::vec2 anchor,
                                      glm::vec2 position, glm::vec2 size, engine::Color colour,
                                      const std::string& key);
    static engine::Button& iconButton(const std::string& name, engine::SceneObject* parent, glm::vec2 anchor,
                                      glm::vec2 position, glm::vec2 size, engine::Color colour,
                                      const std::string& icon);
    // A row of the given width: an icon, a localized caption, and a switch at the right end whose
    // knob slides right and turns green when on.
    static engine::Toggle& switchToggle(const std::string& name, engine::SceneObject* parent,
                                        glm::vec2 anchor, glm::vec2 position, const std::string& icon,
                                        const std::string& key, float width = 760);
    // A full-screen busy indicator (hidden by nobody: callers show and hide it): a dark ground
    // that takes every press, a spinner as its first child (the caller turns it) and "loading".
    static engine::SceneObject& loader(const std::string& name, int sortingOrder);
    // Loads a picture once and shares it.
    static std::shared_ptr<engine::Sprite> sprite(const std::string& path);
};

}  // namespace ferlow
