#include "game/menu/LevelMapPopup.hpp"

#include <cmath>
#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/menu/Level_Progress_Controller.hpp"
#include "game/menu/MapScenery.hpp"
#include "game/menu/PopUp_BonusLevelBlocked_Controller.hpp"
#include "game/menu/PopUp_Levels_Controller.hpp"
#include "game/menu/UIController.hpp"
#include "game/puzzle/LevelId.hpp"
#include "game/ui/MenuArt.hpp"
#include "game/ui/UiKit.hpp"
#include "game/ui/UiSparkles.hpp"

namespace ferlow {

using engine::Color;
using engine::TextAnchor;

namespace {

constexpr int kOrder = 40;
constexpr float kButton = 190.0f;
constexpr float kBonusButton = 220.0f;

// A star toggle: the empty star, with the filled one over it while on.
void star(engine::SceneObject& button, int i, float size) {
    // In a shallow arc under the button, a little apart.
    const float side = static_cast<float>(i - 1);
    const glm::vec2 at{side * size * 0.3f, -size * 0.46f + std::abs(side) * size * 0.06f};
    engine::Image& off = UiKit::picture("Star " + std::to_string(i + 1), &button, {0.5f, 0.5f}, at,
                                        {size * 0.3f, size * 0.3f}, "UI/Level/star_off");
    auto& toggle = off.object().addComponent<engine::Toggle>();
    toggle.interactable = false;
    engine::Image& on = UiKit::picture("On", &off.object(), {0.5f, 0.5f}, {0, 0}, {size * 0.3f, size * 0.3f},
                                       "UI/Level/star_on");
    toggle.graphic = engine::Ref<engine::Graphic>(&on);
}

// The unlock effect: a slow, steady pulse with a burst of sparkles at each beat.
void unlockEffect(engine::SceneObject& button, float size) {
    auto& sparkleRect = UiKit::rect("Sparkles", &button, {0.5f, 0.5f}, {0, 0}, {size, size});
    auto& sparkles = sparkleRect.object().addComponent<UiSparkles>();
    sparkles.count = 14;
    sparkles.speed = 300.0f;
    sparkles.size = 22.0f;
    engine::Ref<UiSparkles> burst(&sparkles);
    auto& animator = button.addComponent<engine::Animator>();
    auto clip = engine::AnimationClip::pulse("Unlock", 1.1f, 1.16f);
    clip.loop = true;
    auto last = std::make_shared<float>(1e9f);
    clip.extra = [burst, last](engine::SceneObject&, float t) {
        if (t < *last && burst) burst->play();
        *last = t;
    };
    animator.addClip(std::move(clip));
    animator.defaultClip = "Unlock";
    animator.setEnabled(false);
}

engine::SceneObject& levelButton(engine::SceneObject& content, const std::string& name, glm::vec2 at,
                                 float size, const std::string& sprite, const std::string& caption,
                                 Level_Progress_Controller& world, int lid) {
    auto& rt = UiKit::rect(name, &content, {0.5f, 0.0f}, at - glm::vec2(0, size * 0.5f), {size, size});
    rt.pivot = {0.5f, 0.5f};
    rt.anchoredPosition = at;
    auto& image = rt.object().addComponent<engine::Image>();
    image.sprite = UiKit::sprite(sprite);
    image.preserveAspect = true;
    auto& button = rt.object().addComponent<engine::Button>();
    button.pressedColor = Color(0.85f, 0.85f, 0.85f, 1.0f);
    for (int i = 0; i < 3; ++i) star(rt.object(), i, size);
    // Shown by the level map while the level is locked: the face turns to grey stone with a
    // padlock, the number still on it, so locked reads apart from open at a glance.
    engine::Image& lock = UiKit::picture(Level_Progress_Controller::LOCK_BADGE, &rt.object(), {0.5f, 0.5f},
                                         {0, 0}, {size, size}, "UI/Map/level_locked");
    lock.raycastTarget = false;
    lock.preserveAspect = false;  // a face of the button's own shape, not a picture beside it
    lock.object().setActive(false);
    UiKit::label(&rt.object(), caption, size * 0.34f, TextAnchor::MiddleCenter, Color::white(), true,
                 {0, size * 0.16f, 0, 0})
        .display = true;
    unlockEffect(rt.object(), size);
    engine::Ref<Level_Progress_Controller> self(&world);
    button.onClick.add([self, lid] {
        if (self) self->onLevelClicked(lid);
    });
    return rt.object();
}

// Dots along the way from one step to the next.
engine::SceneObject& connector(engine::SceneObject& content, int i, Color colour) {
    auto& holder = UiKit::fill("Connector " + std::to_string(i), &content);
    const glm::vec2 a = LevelMapPopup::stepPosition(i), b = LevelMapPopup::stepPosition(i + 1);
    for (int d = 1; d <= 3; ++d) {
        const glm::vec2 p = a + (b - a) * (d / 4.0f);
        auto& dot = UiKit::panel("Dot", &holder.object(), {0.5f, 0.0f}, p, {24, 24}, colour, 12);
        dot.pivot = {0.5f, 0.5f};
        dot.anchoredPosition = p;
        dot.object().component<engine::Image>()->raycastTarget = false;
    }
    return holder.object();
}

engine::Prefab unrankedMarker() {
    return engine::Prefab("Unranked", [](engine::SceneObject& root) {
        auto& rt = root.addComponent<engine::RectTransform>();
        rt.place({1.0f, 1.0f}, {10, 10}, {70, 70});
        auto& image = root.addComponent<engine::Image>();
        image.sprite = UiKit::sprite("UI/Menu/unranked");
        image.preserveAspect = true;
        image.raycastTarget = false;
    });
}

engine::SceneObject& world(engine::SceneObject& content, UIController& ui, engine::ScrollRect& scroll,
                           int index) {
    auto& holder = UiKit::fill(index == 0 ? "Biometano" : "Efficienza", &content);
    // The world's land under the path, and what its won levels add to it.
    const std::string name = index == 0 ? "biometano" : "efficienza";
    engine::Image& land = UiKit::picture("Landscape", &holder.object(), {0.5f, 0.0f}, {0, 0},
                                         {960, LevelMapPopup::ContentHeight}, "UI/Map/landscape_" + name);
    land.raycastTarget = false;
    land.preserveAspect = false;  // the ground under everything, drawn at its own size
    auto& scenery = holder.object().addComponent<MapScenery>();
    scenery.world = index;
    for (int i = 0; i < LevelId::LevelsPerWorld; ++i) {
        auto& scene = UiKit::picture("Scene " + std::to_string(i + 1), &holder.object(), {0.5f, 0.0f},
                                     LevelMapPopup::scenePosition(i) - glm::vec2(0, 115), {230, 230},
                                     "UI/Map/scene_" + name + "_" + std::to_string(i + 1));
        scene.raycastTarget = false;
        scene.preserveAspect = false;  // part of the land, drawn at its own square
        scenery.scenes.push_back(scene.object().ref());
        scenery.steps.push_back(LevelMapPopup::stepPosition(i));
    }
    auto& halo = UiKit::rect("Next Level", &holder.object(), {0.5f, 0.0f}, LevelMapPopup::stepPosition(0),
                             {kButton * 1.45f, kButton * 1.45f});
    halo.pivot = {0.5f, 0.5f};
    auto& glow = halo.object().addComponent<engine::Image>();
    glow.sprite = UiKit::sprite("UI/Map/current_halo");
    glow.raycastTarget = false;
    scenery.halo = halo.object().ref();
    auto& levels = holder.object().addComponent<Level_Progress_Controller>();
    levels.ui = &ui;
    levels.levelStartIndex = LevelId::regular(index, 0).number();
    levels.levelScrollRect = &scroll;
    levels.unrankedIcon = unrankedMarker();
    const Color dots = index == 0 ? Color::rgb(0xb48a52) : Color::rgb(0x7ff0ff);
    for (int i = 0; i < 11; ++i) levels.Connectors.push_back(connector(holder.object(), i, dots).ref());
    connector(holder.object(), 11, Color::rgb(0xf0b429));
    connector(holder.object(), 12, Color::rgb(0xf0b429));
    const std::string face = index == 0 ? "UI/Menu/level_biometano" : "UI/Menu/level_efficienza";
    for (int i = 0; i < 12; ++i)
        levels.Levels.push_back(levelButton(holder.object(), "Level " + std::to_string(i + 1),
                                            LevelMapPopup::stepPosition(i), kButton, face,
                                            std::to_string(i + 1), levels, i)
                                    .ref());
    for (int k = 0; k < 2; ++k)
        levels.Levels.push_back(levelButton(holder.object(), "Bonus " + std::to_string(k + 1),
                                            LevelMapPopup::stepPosition(12 + k), kBonusButton,
                                            "UI/Menu/level_bonus", "B" + std::to_string(k + 1), levels,
                                            LevelId::bonus(index, k).number())
                                    .ref());
    holder.object().setActive(false);
    return holder.object();
}

}  // namespace

glm::vec2 LevelMapPopup::stepPosition(int i) {
    return {std::sin(static_cast<float>(i) * 1.05f) * 250.0f, 170.0f + static_cast<float>(i) * 235.0f};
}

glm::vec2 LevelMapPopup::scenePosition(int i) {
    // Across the road from the level's button; a button in the middle looks away from where the
    // road goes next.
    const glm::vec2 at = stepPosition(i);
    const float side =
        std::abs(at.x) > 30.0f ? (at.x > 0 ? -1.0f : 1.0f) : (stepPosition(i + 1).x > 0 ? -1.0f : 1.0f);
    const float x = std::abs(at.x) > 30.0f ? at.x + side * 320.0f : side * 300.0f;
    return {x, at.y};
}

engine::SceneObject& LevelMapPopup::build(UIController& ui) {
    engine::SceneObject& root = UiKit::canvas("Level Map", kOrder);
    auto& levels = root.addComponent<PopUp_Levels_Controller>();
    UiKit::blocker(&root, Color(0.06f, 0.08f, 0.16f, 0.55f));
    // As tall as the screen less a margin, on every shape: it covers the menu's buttons whole
    // rather than cutting across them, and the path gets whatever height there is.
    auto& card = MenuArt::card(root, "Card", {0, 0}, {1010, 1860}, UiKit::Orange);
    for (engine::RectTransform* rt :
         {&card, root.findChild("Card Shadow")->component<engine::RectTransform>()}) {
        const float lower = rt == &card ? 0.0f : 14.0f;
        rt->anchorMin = {0.5f, 0.0f};
        rt->anchorMax = {0.5f, 1.0f};
        rt->sizeDelta = {1010, 0};
        rt->anchoredPosition = {0, 0};
        rt->setOffsetMin({rt->offsetMin().x, 30 - lower});
        rt->setOffsetMax({rt->offsetMax().x, -30 - lower});
    }

    // Narrow enough to stay clear of the close button on its right, centred all the same.
    auto& title = UiKit::rect("Title", &card.object(), {0.5f, 1.0f}, {0, -70}, {600, 110});
    levels.sectionTitle = &UiKit::localizedLabel(&title.object(), "biometano", UiKit::Type::Heading,
                                                 TextAnchor::MiddleCenter, UiKit::Ink);
    levels.sectionTitle->display = true;
    levels.sectionTitle->wrap = false;
    levels.sectionTitle->minFontSize = UiKit::Type::Small;
    engine::Ref<UIController> self(&ui);
    MenuArt::closeButton(card.object(), [self] {
        if (self) self->onCloseLevels();
    });

    // Between the title and the foot of the card, with a strip above and below for the scroll
    // arrows, which so never cover a level.
    auto& view = UiKit::rect("Path", &card.object(), {0.5f, 0.0f}, {0, 110}, {960, 1480});
    view.anchorMax = {0.5f, 1.0f};
    view.setOffsetMin({view.offsetMin().x, 110});
    view.setOffsetMax({view.offsetMax().x, -252});
    auto& ground = view.object().addComponent<engine::Image>();
    ground.setRounded(36);
    ground.color = UiKit::Sand;
    view.object().addComponent<engine::RectMask>();
    auto& scroll = view.object().addComponent<engine::ScrollRect>();
    auto& content = UiKit::rect("Content", &view.object(), {0.5f, 0.0f}, {0, 0}, {960, ContentHeight});
    scroll.content = &content;
    levels.levelScrollRect = &scroll;
    levels.container_biometano = world(content.object(), ui, scroll, 0);
    levels.container_efficienza_energetica = world(content.object(), ui, scroll, 1);

    levels.topArrowImage =
        &UiKit::picture("Arrow Up", &card.object(), {0.5f, 1.0f}, {0, -182}, {96, 64}, "UI/Menu/arrow_up");
    levels.bottomArrowImage =
        &UiKit::picture("Arrow Down", &card.object(), {0.5f, 0.0f}, {0, 30}, {96, 64}, "UI/Menu/arrow_down");
    root.setActive(false);
    return root;
}

engine::Prefab LevelMapPopup::bonusLevelBlocked() {
    return engine::Prefab("PopUp BonusLevelBlocked", [](engine::SceneObject& root) {
        root.addComponent<engine::RectTransform>().stretch();
        auto& popup = root.addComponent<PopUp_BonusLevelBlocked_Controller>();
        UiKit::blocker(&root, Color(0.08f, 0.06f, 0.12f, 0.55f));
        auto& card = MenuArt::card(root, "Card", {0, 0}, {900, 760}, UiKit::Orange);
        popup.descriptionText = &UiKit::label(&card.object(), "", 46, TextAnchor::MiddleCenter, UiKit::Ink,
                                              false, {70, 330, 70, 60});
        auto& count = UiKit::rect("Stars", &card.object(), {0.5f, 0.0f}, {0, 240}, {500, 110});
        // The star ends just left of the middle and the count starts just right of it, so the
        // pair stays near the centre whatever the count's length.
        UiKit::picture("Star", &count.object(), {0.5f, 0.5f}, {-65, 0}, {100, 100}, "UI/Level/star_on");
        auto& numberRect = UiKit::rect("Number", &count.object(), {0.5f, 0.5f}, {10, 0}, {240, 110});
        numberRect.pivot = {0.0f, 0.5f};
        auto& number = numberRect.object().addComponent<engine::RichText>();
        number.fontSize = 72;
        number.color = UiKit::Ink;
        number.alignment = TextAnchor::MiddleLeft;
        number.raycastTarget = false;
        popup.starNumberText = &number;
        engine::Ref<PopUp_BonusLevelBlocked_Controller> self(&popup);
        auto& ok = UiKit::textButton("OK", &card.object(), {0.5f, 0.0f}, {0, 100}, {380, 130}, UiKit::Green,
                                     "button_ok");
        ok.cancel = true;  // Escape closes it, as it does every other message
        ok.onClick.add(engine::callWhileAlive(self, &PopUp_BonusLevelBlocked_Controller::OnOkButtonPressed));
    });
}

}  // namespace ferlow
