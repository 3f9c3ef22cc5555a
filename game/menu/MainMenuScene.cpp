/*
 * Builds the main menu in code: its canvas with the world pages, top bar and links, then the
 * popups, loader, opening fade and dialogue stage. The helpers create the objects and tie presses
 * to the UIController on the canvas, while the objects it has to steer are gathered in a View. The
 * controller is created first because the button handlers refer to it, and it receives the View
 * last, once that is filled. The handlers hold Refs and test them before each use, so an event
 * that comes after the controller is gone does nothing.
 */
#include "game/menu/MainMenuScene.hpp"

#include <string>
#include <utility>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/PagedScrollView.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/dialogue/DialogueStage.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/localization/LocalizerText.hpp"
#include "game/menu/HiddenFullUnlockAction.hpp"
#include "game/menu/HiddenSpawner.hpp"
#include "game/menu/LevelMapPopup.hpp"
#include "game/menu/SettingsPopup.hpp"
#include "game/menu/UIController.hpp"
#include "game/rankings/PopUp_Rankings_Controller.hpp"
#include "game/rankings/RankingsPanel.hpp"
#include "game/ui/FadeAlpha.hpp"
#include "game/ui/MenuArt.hpp"
#include "game/ui/Popups.hpp"
#include "game/ui/UiKit.hpp"

namespace ferlow {

using engine::Color;
using engine::TextAnchor;

namespace {

// The menu's own canvas has order 0. Popups lie above it at 60, the loader above them at 200 and
// the fade on top at 250, so a wait or a fade also covers an open popup.
constexpr int kPopupOrder = 60;
constexpr int kLoaderOrder = 200;
constexpr int kFadeOrder = 250;

// The action is copied into the handler, so a temporary lambda may be passed. It gets the
// controller as its argument and need not capture it, which leaves the test for a lost controller
// in this one place.
template <class F>
void bind(engine::Button& button, engine::Ref<UIController> ui, F action) {
    button.onClick.add([ui, action] {
        if (ui) action(*ui);
    });
}

// One world page: the world's picture on a card and the button that opens its level map.
engine::Image& worldPage(engine::SceneObject& content, UIController& ui, int section, Color colour,
                         const std::string& picture) {
    auto& page = engine::RectTransform::create("Page " + std::to_string(section), &content);
    auto& frame = UiKit::panel("Frame", &page.object(), {0.5f, 0.5f}, {0, 90}, {900, 900}, colour, 60);
    auto& image = UiKit::picture("World", &frame.object(), {0.5f, 0.5f}, {0, 0}, {860, 860}, picture);
    auto& open = UiKit::textButton("Open", &page.object(), {0.5f, 0.5f}, {0, -480}, {560, 150}, UiKit::Orange,
                                   "menu_open_world");
    // section is captured by value because the handler outlives this call. It is also the page's
    // place in the scroll view, so the first page opens level map 0 and the second opens 1.
    bind(open, &ui, [section](UIController& c) { c.onOpenLevels(section); });
    return image;
}

// The page of the worlds to come: their picture and nothing to press (the title says they are
// coming).
void lockedPage(engine::SceneObject& content) {
    auto& page = engine::RectTransform::create("Page 2", &content);
    auto& frame =
        UiKit::panel("Frame", &page.object(), {0.5f, 0.5f}, {0, 90}, {900, 900}, Color::rgb(0x6a5a8c), 60);
    UiKit::picture("World", &frame.object(), {0.5f, 0.5f}, {0, 0}, {860, 860}, "UI/Menu/world_locked");
}

void worldPages(engine::SceneObject& canvas, UIController& ui, UIController::View& view) {
    // Every page's title on one line: a long one ("D'autres mondes arrivent bientôt !") shrinks.
    auto& title = UiKit::rect("Section Title", &canvas, {0.5f, 1.0f}, {0, -235}, {860, 150});
    UiKit::panel("Ribbon", &title.object(), {0.5f, 0.5f}, {0, 0}, {860, 150}, UiKit::Cream, 60);
    view.sectionTitle = &UiKit::localizedLabel(&title.object(), "biometano", UiKit::Type::Title,
                                               TextAnchor::MiddleCenter, UiKit::Ink, false, {40, 0, 40, 0});
    view.sectionTitle->display = true;
    // Both settings are needed for the title to shrink: without wrapping it has to fit one line,
    // and the minimum size lets the font go down as far as Small.
    view.sectionTitle->wrap = false;
    view.sectionTitle->minFontSize = UiKit::Type::Small;

    auto& box = UiKit::rect("World Pages", &canvas, {0.5f, 0.5f}, {0, -40}, {1080, 1280});
    box.object().addComponent<engine::Image>().color = Color(1, 1, 1, 0);  // catches the swipes
    // Cuts the pages off at the 1080 by 1280 box, so a neighbouring page shows only inside it
    // during a swipe.
    box.object().addComponent<engine::RectMask>();
    auto& pages = box.object().addComponent<engine::PagedScrollView>();
    auto& content = engine::RectTransform::create("Content", &box.object());
    pages.content = &content;
    view.worldScrollSnap = &pages;
    // The order of creation is the order of the pages: world 0, world 1, then the locked page as
    // 2. The page buttons and the marker below rely on it, so a new page has to be added to them
    // as well.
    view.worldBiometano = &worldPage(content.object(), ui, 0, UiKit::Green, "Worlds/WorldSelect_Biometano_1");
    view.worldEfficienzaEnergetica =
        &worldPage(content.object(), ui, 1, UiKit::Blue, "Worlds/WorldSelect_Efficienza_1");
    lockedPage(content.object());
    engine::Ref<UIController> self(&ui);
    // The page change has two listeners: this one tells the controller, the one further down moves
    // the marker.
    pages.onPageChanged.add([self](int page) {
        if (self) self->onChangePage(page);
    });

    // The page buttons, one for each world and one for the locked page.
    const char* icons[3] = {"UI/Menu/icon_leaf", "UI/Menu/icon_house", "UI/Menu/icon_lock"};
    // Entry i of icons, colours and actions describes the same button, so the three arrays have to
    // keep the same order.
    const Color colours[3] = {UiKit::Green, UiKit::Blue, Color::rgb(0x8d7fb0)};
    void (UIController::*actions[3])() = {&UIController::switchToBiometano,
                                          &UIController::switchToEfficienzaEnergetica,
                                          &UIController::switchToLocked};
    // A light ring behind the button of the page on show.
    auto& marker = UiKit::panel("Page Marker", &canvas, {0.5f, 0.0f}, {-190, 145}, {180, 180},
                                Color(1, 1, 1, 0.85f), 90);
    // The ring is only decoration. At 180 units it is wider than its 140-unit button, and without
    // this its rim would take presses.
    marker.object().component<engine::Image>()->raycastTarget = false;
    engine::Ref<engine::RectTransform> markerRef(&marker);
    pages.onPageChanged.add([markerRef](int page) {
        // Page 0 puts the ring at -190, page 1 at 0 and page 2 at 190, the same x as the buttons
        // below. It is created at -190, so it already fits page 0 before any change is reported.
        if (markerRef) markerRef->anchoredPosition.x = (page - 1) * 190.0f;
    });
    for (int i = 0; i < 3; ++i) {
        auto& b = UiKit::iconButton("Page Button " + std::to_string(i), &canvas, {0.5f, 0.0f},
                                    {(i - 1) * 190.0f, 165}, {140, 140}, colours[i], icons[i]);
        // Copied out of the array because the handler outlives both the loop and the array. The
        // same is done for the legal links.
        auto action = actions[i];
        bind(b, self, [action](UIController& c) { (c.*action)(); });
    }
}

void topBar(engine::SceneObject& canvas, UIController& ui) {
    engine::Ref<UIController> self(&ui);
    // The two buttons are anchored to the top corners with mirrored offsets, so they keep their
    // distance from the edges on a canvas of any width.
    auto& rankings = UiKit::iconButton("Rankings", &canvas, {0.0f, 1.0f}, {50, -50}, {130, 130},
                                       UiKit::Orange, "UI/Menu/icon_trophy");
    bind(rankings, self, [](UIController& c) { c.OnRankingsButtonPressed(); });
    auto& settings = UiKit::iconButton("Settings", &canvas, {1.0f, 1.0f}, {-50, -50}, {130, 130}, UiKit::Blue,
                                       "UI/Menu/icon_gear");
    bind(settings, self, [](UIController& c) { c.onOpenSettings(); });
    auto& name = UiKit::rect("Game Name", &canvas, {0.5f, 1.0f}, {0, -60}, {600, 110});
    UiKit::picture("Picture", &name.object(), {0.5f, 0.5f}, {0, 0}, {420, 110}, "UI/Menu/ferlow_logo");
}

void legalLinks(engine::SceneObject& canvas, UIController& ui) {
    engine::Ref<UIController> self(&ui);
    const char* keys[3] = {"menu_terms_button", "menu_legal_button", "menu_contact_button"};
    void (UIController::*actions[3])() = {&UIController::onTermsAndconditions, &UIController::onLegalNotes,
                                          &UIController::onContactUs};
    // The links stand at -355, 0 and 355. Each is 350 wide, which leaves a gap of 5 units between
    // neighbours; a wider link would overlap the next one.
    for (int i = 0; i < 3; ++i) {
        auto& rt = UiKit::rect(std::string("Link ") + keys[i], &canvas, {0.5f, 0.0f}, {(i - 1) * 355.0f, 30},
                               {350, 96});
        // A fully transparent image makes the whole 350 by 96 area respond to a press, not just
        // the letters.
        rt.object().addComponent<engine::Image>().color = Color(1, 1, 1, 0);
        auto& b = rt.object().addComponent<engine::Button>();
        // Small enough that the longest of the three names keeps to one line in every language.
        UiKit::localizedLabel(&rt.object(), keys[i], 27, TextAnchor::MiddleCenter, Color::white(), true);
        auto action = actions[i];
        bind(b, self, [action](UIController& c) { (c.*action)(); });
    }
}

// The hidden developer gestures live on the menu, drawn by nobody: two dormant actions and the
// triggers that switch them on.
void hiddenGestures(engine::SceneObject& stage) {
    auto& holder = engine::SceneObject::create("Hidden Gestures");
    auto& unlock = holder.addComponent<HiddenFullUnlockAction>();
    // Both actions get the same stage object that the view hands to the controller, so their
    // scripts and the menu's own dialogues share one stage.
    unlock.dramaticDialogueController = stage;
    unlock.cheatScript = "Dialogues/cheat_unlock";
    // Has to be off from the start: the trigger below enables the action once its swipes are
    // complete, and an action left enabled would not wait for them.
    unlock.setEnabled(false);
    auto& reset = holder.addComponent<HiddenResetterAction>();
    reset.dramaticDialogueController = stage;
    reset.cheatScript = "Dialogues/cheat_reset";
    reset.setEnabled(false);
    using D = SwipeDirection;
    // Unlock everything: up, up, down, down, left, right, left, right.
    auto& unlockTrigger = holder.addComponent<HiddenSpawner>();
    unlockTrigger.sequence = {D::Up, D::Up, D::Down, D::Down, D::Left, D::Right, D::Left, D::Right};
    unlockTrigger.whatToSpawn = &unlock;
    // Erase all progress: right, left, right, left, down, down, up, up.
    auto& resetTrigger = holder.addComponent<HiddenSpawner>();
    // This is the unlock sequence read backwards. The two already differ at the first swipe, right
    // here and up there.
    resetTrigger.sequence = {D::Right, D::Left, D::Right, D::Left, D::Down, D::Down, D::Up, D::Up};
    resetTrigger.whatToSpawn = &reset;
}

}  // namespace

void buildMainMenuScene() {
    engine::SceneObject& canvas = UiKit::canvas("Main Menu Canvas", 0);
    auto& ui = canvas.addComponent<UIController>();
    // Filled piece by piece as the parts are built, then moved into the controller at the end of
    // this function.
    UIController::View view;
    // Made before the other children of the canvas, so that everything added later is drawn over
    // it.
    auto& background = UiKit::fill("Background", &canvas).object().addComponent<engine::Image>();
    background.sprite = UiKit::sprite("UI/Menu/menu_background");
    background.sliced = false;
    background.cover = true;
    background.coverPivot = {0.5f, 0.4f};  // a wide window sees the sky over the skyline
    topBar(canvas, ui);
    worldPages(canvas, ui, view);
    legalLinks(canvas, ui);
    // Over everything of the menu's own canvas; the popups and the dialogue stage stay above it.
    view.PopupRankings = buildRankingsPanel(canvas, ui).object();

    view.tutorialFirstWelcome = "Dialogues/welcome";
    view.rankingsButtonTutorial = "Dialogues/rankings_button";
    view.rankingsPageTutorial = "Tutorials/tutorial_rankings_page";
    view.tutorialWorldBiometano = "Dialogues/world_biometano";
    view.tutorialWorldEfficienzaEnergetica = "Dialogues/world_efficienza";
    view.epilogueBiometano = "Dialogues/epilogue_biometano";
    view.epilogueEfficienza = "Dialogues/epilogue_efficienza";

    view.PopupLevels = LevelMapPopup::build(ui);
    // Receives the view as well as the controller, so it has to run before the view is moved away.
    view.PopupSettings = SettingsPopup::build(ui, view);

    engine::SceneObject& popups = UiKit::canvas("Popups", kPopupOrder);
    view.topLevelPopupContainer = popups;
    // Three of the six prototypes come from the ok popup, two from the yes/no popup, and the
    // blocked bonus level has a layout of its own. With a slot for each purpose, one kind can get
    // a new look without changing the others.
    view.PopupYesNoPrototype = Popups::yesNo();
    view.PopupOkPrototype = Popups::ok();
    view.PopupLevelBlockedPrototype = Popups::ok();
    view.PopupBonusLevelBlockedPrototype = LevelMapPopup::bonusLevelBlocked();
    view.PopupBonusLevelUnlockedPrototype = Popups::ok();
    view.PopupRankingsBlockedPrototype = Popups::yesNo();

    engine::SceneObject& loader = UiKit::loader("Loader", kLoaderOrder);
    // Built in advance but hidden, so the controller only has to switch it on when there is
    // something to wait for.
    loader.setActive(false);
    view.loader = loader;

    view.fadeFromBlack = &MenuArt::curtain("Fade From Black", kFadeOrder, 1.0f, 0.0f, 0.8f);

    DramaticDialogueSystem& stage = DialogueStage::create(nullptr, DialogueStage::Sides::ScreenEdges);
    // Switched off before it is handed on, so the stage stays out of sight until a dialogue needs
    // it.
    stage.object().setActive(false);
    view.dramaticDialogueController = stage.object();
    hiddenGestures(stage.object());
    // Comes last because the move gives the view's contents away: a field set after this line
    // would not reach the controller.
    ui.setView(std::move(view));
}

}  // namespace ferlow
