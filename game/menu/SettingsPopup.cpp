/*
 * Builds the settings popup in code: a card with four switches in a column and a row of three
 * languages below. Each control is created, stored in the popup's controller and then given a
 * listener that calls back into it, so the controller can fill the switches on opening and hear
 * the player's changes. Three of the switches are also put into the menu's view, which lets
 * UIController set them at its start. The tree is hidden as the last step, and showing it is left
 * to the menu.
 */
#include "game/menu/SettingsPopup.hpp"

#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "game/menu/LanguageToggle.hpp"
#include "game/menu/PopUp_Settings_Controller.hpp"
#include "game/menu/UIController.hpp"
#include "game/ui/MenuArt.hpp"
#include "game/ui/UiKit.hpp"

namespace ferlow {

using engine::Color;
using engine::TextAnchor;

namespace {

// The sorting order given to the popup's canvas.
constexpr int kOrder = 45;

// The settings' rows are wider than the pause popup's: the caption starts clear of its badge and
// has room for the longest one ("Effets sonores").
engine::Toggle& widened(engine::Toggle& toggle) {
    // Precondition: the toggle is a direct child of its row, and both the row and the toggle have
    // a RectTransform.
    engine::SceneObject* row = toggle.object().parent();
    row->component<engine::RectTransform>()->setSize({860, 130});
    // Only the horizontal place changes; the height set by the kit is kept.
    toggle.object().component<engine::RectTransform>()->anchoredPosition.x = -10;
    for (const auto& child : row->children())
        if (child->component<engine::Text>()) {
            // The caption is found by its Text component and not by name, so a second text placed
            // directly in the row would get the same offsets.
            auto* rt = child->component<engine::RectTransform>();
            // Keeps 190 units free on the left for the badge and 230 on the right for the switch.
            // For a caption stretched over the 860-unit row that leaves 860 - 190 - 230 = 440
            // units of text.
            rt->setOffsetMin({190, 0});
            rt->setOffsetMax({-230, 0});
        }
    return toggle;
}

// Builds one language choice and returns its LanguageToggle, whose picture and switch references
// are filled here. The type has to be set on the option, because the controller compares that
// language's code with the current one to decide which option is on.
LanguageToggle& languageOption(engine::SceneObject& parent, engine::ToggleGroup& group, ELanguageType type,
                               float x, const std::string& flag, const std::string& nameKey) {
    auto& rt = UiKit::rect(std::string("Language ") + LanguageToggle::languageCode(type), &parent,
                           {0.5f, 0.5f}, {x, 0}, {250, 260});
    auto& option = rt.object().addComponent<LanguageToggle>();
    option.languageType = type;
    auto& hit = rt.object().addComponent<engine::Image>();
    // Fully transparent, so it is not seen, yet it spans the whole 250 by 260 option: a press
    // beside the flag or on the caption can count as well as one on the flag.
    hit.color = Color(1, 1, 1, 0);
    // The frame is made before the flag and is larger, 230 by 180 against 180 by 130, so it shows
    // as a border around it.
    auto& selection =
        UiKit::picture("Selection", &rt.object(), {0.5f, 1.0f}, {0, 0}, {230, 180}, "UI/Menu/flag_frame");
    option.toggleSelection = &selection;
    option.toggleIcon = &UiKit::picture("Flag", &rt.object(), {0.5f, 1.0f}, {0, -25}, {180, 130}, flag);
    option.toggleTickmark =
        &UiKit::picture("Tick", &rt.object(), {1.0f, 1.0f}, {-2, 10}, {80, 80}, "UI/Menu/tick");
    auto& caption = UiKit::rect("Caption", &rt.object(), {0.5f, 0.0f}, {0, 0}, {250, 70});
    UiKit::localizedLabel(&caption.object(), nameKey, 36, TextAnchor::MiddleCenter, UiKit::Ink, true);
    auto& toggle = rt.object().addComponent<engine::Toggle>();
    // Sharing one group ties the three options together, so that choosing one releases the other.
    toggle.setGroup(&group);
    option.toggle = &toggle;
    // Frame and tick start hidden; the controller shows them for the current language when the
    // popup opens.
    selection.object().setActive(false);
    option.toggleTickmark->object().setActive(false);
    engine::Ref<LanguageToggle> self(&option);
    // Subscribed only after the option's pictures and switch are in place, as SetToggleOn may need
    // them.
    toggle.onValueChanged.add([self](bool on) {
        if (self) self->SetToggleOn(on);
    });
    return option;
}

}  // namespace

engine::SceneObject& SettingsPopup::build(UIController& ui, UIController::View& view) {
    engine::SceneObject& root = UiKit::canvas("Settings Popup", kOrder);
    auto& settings = root.addComponent<PopUp_Settings_Controller>();
    UiKit::blocker(&root, Color(0.06f, 0.08f, 0.16f, 0.55f));
    // A little above the middle, clear of the menu's page buttons below.
    auto& card = MenuArt::card(root, "Card", {0, 50}, {960, 1360}, UiKit::Blue);
    // The close button's action keeps a checked reference to the menu, as it may be pressed when
    // the menu's controller no longer exists.
    engine::Ref<UIController> host(&ui);
    MenuArt::closeButton(card.object(), [host] {
        if (host) host->onCloseSettings();
    });
    auto& title = UiKit::rect("Title", &card.object(), {0.5f, 1.0f}, {0, -80}, {700, 110});
    // The label is returned by reference, which allows the display style to be switched on
    // directly at the end of the call.
    UiKit::localizedLabel(&title.object(), "settings_title", UiKit::Type::Title, TextAnchor::MiddleCenter,
                          UiKit::Ink)
        .display = true;

    // Shared by the four switch listeners below. They ignore the value they are passed, because
    // the controller reads the switch itself.
    engine::Ref<PopUp_Settings_Controller> self(&settings);
    // The four rows stand 140 units apart, from -230 to -650, and are 130 high, which leaves 10
    // units between neighbours. Another row needs the rule, the heading and the languages below to
    // move down by the same step.
    auto& music = widened(UiKit::switchToggle("Music", &card.object(), {0.5f, 1.0f}, {0, -230},
                                              "UI/Level/icon_music", "settings_music"));
    auto& sound = widened(UiKit::switchToggle("Sound", &card.object(), {0.5f, 1.0f}, {0, -370},
                                              "UI/Level/icon_sound", "settings_sound"));
    auto& notifications =
        widened(UiKit::switchToggle("Notifications", &card.object(), {0.5f, 1.0f}, {0, -510},
                                    "UI/Menu/icon_bell", "settings_notifications"));
    auto& motion = widened(UiKit::switchToggle("Reduce Motion", &card.object(), {0.5f, 1.0f}, {0, -650},
                                               "UI/Menu/icon_motion", "settings_reduce_motion"));
    // This switch is stored in the controller only; the menu's view has no part in it.
    settings.reduceMotion = &motion;
    motion.onValueChanged.add([self](bool) {
        if (self) self->onToggleReduceMotion();
    });
    // The references must be set for the handlers to work, since each handler does nothing while
    // its switch is missing.
    settings.music = &music;
    settings.sound = &sound;
    settings.notifications = &notifications;
    music.onValueChanged.add([self](bool) {
        if (self) self->onToggleMusic();
    });
    sound.onValueChanged.add([self](bool) {
        if (self) self->onToggleSound();
    });
    notifications.onValueChanged.add([self](bool) {
        if (self) self->onToggleNotifications();
    });
    // The same switch objects, not copies: what UIController sets at its start is what this popup
    // shows.
    view.musicOnOff = &music;
    view.soundOnOff = &sound;
    view.notificationsOnOff = &notifications;

    UiKit::panel("Rule", &card.object(), {0.5f, 1.0f}, {0, -795}, {780, 6}, UiKit::Sand, 3);
    auto& heading = UiKit::rect("Language Title", &card.object(), {0.5f, 1.0f}, {0, -830}, {760, 90});
    UiKit::localizedLabel(&heading.object(), "settings_language", 54, TextAnchor::MiddleCenter, UiKit::Ink,
                          true);
    auto& row = UiKit::rect("Languages", &card.object(), {0.5f, 1.0f}, {0, -960}, {900, 270});
    // The group sits on the row itself, so it lives as long as the options in it.
    auto& group = row.object().addComponent<engine::ToggleGroup>();
    // The options are 250 wide and 290 apart, which leaves 40 units between them.
    settings.itLangToggle = &languageOption(row.object(), group, ELanguageType::Italian, -290,
                                            "UI/Menu/flag_it", "language_italian");
    settings.enLangToggle = &languageOption(row.object(), group, ELanguageType::English, 0, "UI/Menu/flag_en",
                                            "language_english");
    settings.frLangToggle = &languageOption(row.object(), group, ELanguageType::French, 290,
                                            "UI/Menu/flag_fr", "language_french");
    // Hidden only when everything is built; UIController::onOpenSettings shows it and then has the
    // controller fill in the values.
    root.setActive(false);
    return root;
}

}  // namespace ferlow
