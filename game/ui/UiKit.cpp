#include "game/ui/UiKit.hpp"

#include <map>
#include <mutex>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/PanelMotion.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/localization/LocalizerText.hpp"

namespace ferlow {

using engine::Color;
using engine::RectTransform;

engine::SceneObject& UiKit::canvas(const std::string& name, int sortingOrder) {
    auto& root = engine::SceneObject::create(name);
    root.addComponent<engine::Canvas>().sortingOrder = sortingOrder;
    root.addComponent<RectTransform>().stretch();
    return root;
}

RectTransform& UiKit::rect(const std::string& name, engine::SceneObject* parent, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size) {
    RectTransform& rt = RectTransform::create(name, parent);
    rt.place(anchor, position, size);
    return rt;
}

RectTransform& UiKit::fill(const std::string& name, engine::SceneObject* parent, glm::vec4 margins) {
    RectTransform& rt = RectTransform::create(name, parent);
    rt.stretch(margins);
    return rt;
}

RectTransform& UiKit::panel(const std::string& name, engine::SceneObject* parent, glm::vec2 anchor,
                            glm::vec2 position, glm::vec2 size, Color colour, float radius) {
    RectTransform& rt = rect(name, parent, anchor, position, size);
    auto& img = rt.object().addComponent<engine::Image>();
    img.setRounded(radius);
    img.color = colour;
    return rt;
}

engine::Image& UiKit::blocker(engine::SceneObject* parent, Color colour) {
    RectTransform& rt = fill("Blocker", parent);
    auto& img = rt.object().addComponent<engine::Image>();
    img.color = colour;
    img.raycastTarget = true;
    // A dimmed layer makes its parent a panel: it eases in when shown and out when closed
    // (PanelMotion::hide, PanelMotion::dismiss), the dimmer fading with it.
    if (parent && !parent->component<engine::PanelMotion>())
        parent->addComponent<engine::PanelMotion>().dimmer = engine::Ref<engine::SceneObject>(&rt.object());
    return img;
}

engine::Text& UiKit::label(engine::SceneObject* parent, const std::string& text, float size,
                           engine::TextAnchor align, Color colour, bool bold, glm::vec4 margins) {
    RectTransform& rt = fill("Label", parent, margins);
    auto& t = rt.object().addComponent<engine::Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = align;
    t.color = colour;
    t.bold = bold;
    t.raycastTarget = false;
    return t;
}

engine::Text& UiKit::localizedLabel(engine::SceneObject* parent, const std::string& key, float size,
                                    engine::TextAnchor align, Color colour, bool bold, glm::vec4 margins) {
    engine::Text& t = label(parent, "", size, align, colour, bold, margins);
    t.object().setName("Label " + key);
    auto& loc = t.object().addComponent<LocalizerText>();
    loc.localizationKey = key;
    // Filled at once too, so the text is right even before the first frame (screenshots).
    if (Service* s = Service::Instance()) t.text = s->GetText(key);
    return t;
}

std::shared_ptr<engine::Sprite> UiKit::sprite(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<engine::Sprite>> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    auto s = engine::Sprite::load(path);
    cache[path] = s;
    return s;
}

engine::Image& UiKit::picture(const std::string& name, engine::SceneObject* parent, glm::vec2 anchor,
                              glm::vec2 position, glm::vec2 size, const std::string& path) {
    RectTransform& rt = rect(name, parent, anchor, position, size);
    auto& img = rt.object().addComponent<engine::Image>();
    img.sprite = sprite(path);
    img.preserveAspect = true;
    img.raycastTarget = false;
    return img;
}

namespace {

engine::Button& buttonFace(const std::string& name, engine::SceneObject* parent, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size, Color colour) {
    const float radius = std::min(size.x, size.y) * 0.5f;
    // The shadow is a sibling drawn first, a little lower.
    UiKit::panel(name + " Shadow", parent, anchor, position + glm::vec2(0, -10), size, UiKit::Shade, radius)
        .object()
        .component<engine::Image>()
        ->raycastTarget = false;
    // The face is white and the button's states colour it: disabled is a plain grey, not a
    // darker or see-through version of the colour.
    RectTransform& rt = UiKit::panel(name, parent, anchor, position, size, Color::white(), radius);
    auto& b = rt.object().addComponent<engine::Button>();
    b.normalColor = colour;
    b.pressedColor = Color(colour.r * 0.82f, colour.g * 0.82f, colour.b * 0.82f, colour.a);
    b.disabledColor = Color::rgb(0xa7a9b0);
    b.sinks = true;
    // A light band on the upper half gives the face some depth.
    RectTransform& gloss = UiKit::panel("Gloss", &rt.object(), {0.5f, 1.0f}, {0, -8},
                                        {size.x - 24, size.y * 0.38f}, Color(1, 1, 1, 0.16f), radius * 0.8f);
    gloss.object().component<engine::Image>()->raycastTarget = false;
    return b;
}

}  // namespace

engine::Button& UiKit::textButton(const std::string& name, engine::SceneObject* parent, glm::vec2 anchor,
                                  glm::vec2 position, glm::vec2 size, Color colour, const std::string& key) {
    engine::Button& b = buttonFace(name, parent, anchor, position, size, colour);
    localizedLabel(&b.object(), key, Type::Button, engine::TextAnchor::MiddleCenter, Color::white(), false,
                   {16, 0, 16, 0})
        .display = true;
    return b;
}

engine::Button& UiKit::iconButton(const std::string& name, engine::SceneObject* parent, glm::vec2 anchor,
                                  glm::vec2 position, glm::vec2 size, Color colour, const std::string& icon) {
    engine::Button& b = buttonFace(name, parent, anchor, position, size, colour);
    const float s = std::min(size.x, size.y) * 0.58f;
    picture("Icon", &b.object(), {0.5f, 0.5f}, {0, 0}, {s, s}, icon);
    return b;
}

engine::Toggle& UiKit::switchToggle(const std::string& name, engine::SceneObject* parent, glm::vec2 anchor,
                                    glm::vec2 position, const std::string& icon, const std::string& key,
                                    float width) {
    // One row: the badge at the left end, the switch at the right end, the caption between
    // them with a gap on either side; a caption too long for that shrinks rather than running
    // into the switch.
    constexpr float kBadge = 110, kSwitch = 190, kGap = 26;
    RectTransform& row = rect(name, parent, anchor, position, {width, 130});
    auto& badge = panel("Badge", &row.object(), {0.0f, 0.5f}, {0, 0}, {kBadge, kBadge}, Blue, kBadge / 2);
    badge.object().component<engine::Image>()->raycastTarget = false;
    picture("Icon", &badge.object(), {0.5f, 0.5f}, {0, 0}, {66, 66}, icon);
    localizedLabel(&row.object(), key, 46, engine::TextAnchor::MiddleLeft, Ink, true,
                   {kBadge + kGap, 0, kSwitch + kGap, 0})
        .minFontSize = 32;

    // The switch: the "off" picture, with the "on" picture over it while the toggle is on.
    engine::Image& off =
        picture("Switch", &row.object(), {1.0f, 0.5f}, {0, 0}, {kSwitch, 100}, "UI/Level/switch_off");
    off.raycastTarget = true;
    auto& toggle = off.object().addComponent<engine::Toggle>();
    toggle.pressedColor = Color(0.85f, 0.85f, 0.85f, 1.0f);
    engine::Image& on =
        picture("On", &off.object(), {0.5f, 0.5f}, {0, 0}, {kSwitch, 100}, "UI/Level/switch_on");
    toggle.graphic = engine::Ref<engine::Graphic>(&on);
    return toggle;
}

engine::SceneObject& UiKit::loader(const std::string& name, int sortingOrder) {
    engine::SceneObject& root = canvas(name, sortingOrder);
    auto& bg = root.addComponent<engine::Image>();
    // Black, as every curtain of the game: a screen that fades out into the loader, or in from
    // it, meets it in one colour.
    bg.color = Color::black();
    bg.raycastTarget = true;
    picture("Spinner", &root, {0.5f, 0.5f}, {0, 60}, {220, 220}, "UI/Level/spinner");
    auto& text = rect("Loading", &root, {0.5f, 0.5f}, {0, -130}, {800, 90});
    localizedLabel(&text.object(), "loading", 52, engine::TextAnchor::MiddleCenter, Color::white(), true);
    return root;
}

}  // namespace ferlow
