/*
 * Assembles the level screen's interface in code, on separate canvases whose order constants set
 * the layering: HUD, loader, popup container, level-completed banner and result card. The build
 * methods create objects through UiKit and leave the parts needed later on the GameController, or
 * on the banner and result components it points to. HUD presses go straight to the GameController,
 * while the result card's buttons go to its own PopUp_Finish_Controller, which holds the
 * GameController in turn. The banner's pieces and the result card are built hidden, to be shown
 * later through those stored references.
 */
#include "game/scenes/LevelHud.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/dialogue/DDActor.hpp"
#include "game/levelscreen/GameController.hpp"
#include "game/levelscreen/Level_Completed.hpp"
#include "game/levelscreen/PopUp_Finish_Controller.hpp"
#include "game/levelscreen/UiSparkles.hpp"
#include "game/scenes/DialogueStage.hpp"
#include "game/scenes/Popups.hpp"
#include "game/scenes/UiKit.hpp"

namespace ferlow {

using engine::Color;
using engine::TextAnchor;

namespace {

// Side of a bar star. With kGap added it also sets the least distance between neighbouring
// centres: 82 + 4 = 86 units.
constexpr float kBarStar = 82.0f;

// The bar stars stand where their thresholds are, but on a long bar two moves are narrower
// than a star: a star too close to the one before it moves right until they no longer touch.
class BarStarSpacing : public engine::Component {
public:
    // Walks the children in order, so the stars must be added from the lowest threshold to the
    // highest. With stars at x = 100, 150 and 400, the first stays, the second moves to 100 + 86 =
    // 186, and the third stays because 400 is already past 272. A row that is already spaced comes
    // out unchanged, so repeating this every frame does not make the stars drift.
    void lateUpdate() override {
        // Far enough left that the first star is never pushed.
        float previous = -1e9f;
        for (const auto& child : object().children()) {
            auto* rt = child->component<engine::RectTransform>();
            if (!rt) continue;
            // previous takes the corrected position, not the original one, so a push carries on
            // down the row: 100, 110 and 120 become 100, 186 and 272.
            rt->anchoredPosition.x = std::max(rt->anchoredPosition.x, previous + kBarStar + kGap);
            previous = rt->anchoredPosition.x;
        }
    }

private:
    static constexpr float kGap = 4.0f;
};

// A bar star: the dim star, with the lit one over it while its toggle is on.
engine::SceneObject& barStar(const std::string& name, engine::SceneObject& anchor) {
    auto& star = UiKit::rect(name, &anchor, {0.0f, 0.5f}, {0, 0}, {kBarStar, kBarStar});
    // A centred pivot makes anchoredPosition.x the middle of the star, so the star straddles its
    // threshold and BarStarSpacing compares centres.
    star.pivot = {0.5f, 0.5f};
    auto& holder = UiKit::fill("Toggle", &star.object());
    auto& toggle = holder.object().addComponent<engine::Toggle>();
    // The toggle only displays a state; the player cannot press it, and code switches it.
    toggle.interactable = false;
    UiKit::picture("Off", &holder.object(), {0.5f, 0.5f}, {0, 0}, {kBarStar, kBarStar}, "UI/Level/star_off");
    engine::Image& lit = UiKit::picture("Lit", &holder.object(), {0.5f, 0.5f}, {0, 0}, {kBarStar, kBarStar},
                                        "UI/Level/star_on");
    toggle.graphic = engine::Ref<engine::Graphic>(&lit);
    toggle.setIsOnWithoutNotify(true);
    // The caller gets the outer star, the object to move along the bar; the toggle sits on a child
    // of it.
    return star.object();
}

// Searches the dialogue cast by exact name. A name that is not in the cast gives a null sprite,
// which buildBanner hands to the mascot's Image as it is.
std::shared_ptr<engine::Sprite> actorPicture(const std::string& name) {
    for (const auto& a : DialogueStage::cast())
        if (a.name == name) return a.image;
    return nullptr;
}

// A result star: the dim star, its lit twin (animated, hidden until it pops) and its sparkles.
void resultStar(engine::SceneObject& parent, glm::vec2 at, float size, engine::Ref<engine::SceneObject>& star,
                engine::Ref<engine::SceneObject>& effect) {
    auto& s = UiKit::rect("Star", &parent, {0.5f, 0.5f}, at, {size, size});
    UiKit::picture("Off", &s.object(), {0.5f, 0.5f}, {0, 0}, {size, size}, "UI/Level/star_off");
    auto& lit = UiKit::picture("Lit", &s.object(), {0.5f, 0.5f}, {0, 0}, {size, size}, "UI/Level/star_on");
    auto& anim = lit.object().addComponent<engine::Animator>();
    engine::AnimationClip pop;
    pop.name = "Pop";
    pop.length = 0.45f;
    // Each key holds a time, then position, rotation and scale: the star begins at a fifth of its
    // size, tilted by -25, overshoots to 1.25 at 0.25 s and settles upright at full size at 0.45
    // s. The last key falls on pop.length, so change the two together.
    pop.keys = {{0.0f, {{0, 0, 0}, {0, 0, -25}, glm::vec3(0.2f)}},
                {0.25f, {{0, 0, 0}, {0, 0, 8}, glm::vec3(1.25f)}},
                {0.45f, {{0, 0, 0}, {0, 0, 0}, glm::vec3(1.0f)}}};
    anim.addClip(pop);
    anim.defaultClip = "Pop";
    lit.object().setActive(false);
    // The sparkles hang from the parent at the star's position, not from the star itself, so each
    // can be switched on or off without the other.
    auto& fx = UiKit::rect("Sparkles", &parent, {0.5f, 0.5f}, at, {size, size});
    fx.object().addComponent<UiSparkles>();
    star = s.object();
    effect = fx.object();
}

}  // namespace

void LevelHud::buildHud(GameController& gc) {
    engine::SceneObject& hud = UiKit::canvas("HUD", HudOrder);
    // The buttons share this Ref instead of a raw pointer, since callWhileAlive has to tell
    // whether the controller still exists when a press arrives.
    engine::Ref<GameController> c(&gc);

    // Built before the bar so that it lies behind it, and set 10 units lower so that its edge
    // shows underneath.
    UiKit::panel("Top Bar Shadow", &hud, {0.5f, 1.0f}, {0, -46}, {1020, 230}, UiKit::Shade, 64);
    auto& bar =
        UiKit::panel("Top Bar", &hud, {0.5f, 1.0f}, {0, -36}, {1020, 230}, UiKit::Cream.withAlpha(0.96f), 64);
    UiKit::iconButton("Pause", &bar.object(), {0.0f, 0.5f}, {26, 0}, {150, 150}, UiKit::Orange,
                      "UI/Level/icon_pause")
        .onClick.add(engine::callWhileAlive(c, &GameController::onPause));
    UiKit::iconButton("Restart", &bar.object(), {1.0f, 0.5f}, {-26, 0}, {150, 150}, UiKit::Orange,
                      "UI/Level/icon_restart")
        .onClick.add(engine::callWhileAlive(c, &GameController::onRestartLevel));

    auto& caption = UiKit::rect("Moves Caption", &bar.object(), {0.5f, 1.0f}, {0, -22}, {600, 56});
    UiKit::localizedLabel(&caption.object(), "moves", 40, TextAnchor::MiddleCenter, UiKit::Ink, true);

    // The track is 24 units wider than the fill, which leaves a 12-unit border at each end. The
    // fill and the star anchor both start at x = 12 and span BarWidth, so a distance measured
    // along one holds for the other.
    auto& track = UiKit::panel("Bar Track", &bar.object(), {0.5f, 0.5f}, {0, -28}, {BarWidth + 24, 124},
                               Color::rgb(0xe3d4b8), 62);
    auto& fill =
        UiKit::panel("Bar Fill", &track.object(), {0.0f, 0.5f}, {12, 0}, {BarWidth, 100}, UiKit::Green, 50);
    // A light stripe along the fill, stretching with it.
    auto& shine = UiKit::panel("Shine", &fill.object(), {0.5f, 1.0f}, {0, -10}, {BarWidth - 30, 26},
                               Color(1, 1, 1, 0.25f), 13);
    // Anchored to both ends, the stripe takes its width from the fill plus sizeDelta.x: a fill of
    // 400 gets a stripe of 400 - 30 = 370. sizeDelta has to be set again because its meaning
    // changes with the anchors.
    shine.anchorMin = {0.0f, 1.0f};
    shine.anchorMax = {1.0f, 1.0f};
    shine.sizeDelta = {-30, 26};
    gc.sliderFillMask = &fill;
    // The stars sit on the bar, measured from its left end.
    auto& anchor = UiKit::rect("Star Anchor", &track.object(), {0.0f, 0.5f}, {12, 0}, {BarWidth, 0});
    anchor.object().addComponent<BarStarSpacing>();
    // Created from left to right in threshold order, because BarStarSpacing only pushes a later
    // child away from an earlier one.
    gc.star1 = barStar("Star 1", anchor.object());
    gc.star2 = barStar("Star 2", anchor.object());
    gc.star3 = barStar("Star 3", anchor.object());

    auto& undo = UiKit::iconButton("Undo", &hud, {0.5f, 0.0f}, {0, 200}, {170, 170}, UiKit::Blue,
                                   "UI/Level/icon_undo");
    undo.onClick.add(engine::callWhileAlive(c, &GameController::onUndoMove));
    // The caption belongs to the button: it never stands alone where the button is hard to see.
    // A dark pill behind it keeps it readable over any scenery.
    auto& undoCaption = UiKit::panel("Undo Caption", &undo.object(), {0.5f, 0.0f}, {0, -112}, {260, 64},
                                     UiKit::Ink.withAlpha(0.78f), 32);
    // The pill hangs below the button, and its picture would otherwise catch presses meant for
    // whatever lies behind it.
    undoCaption.object().component<engine::Image>()->raycastTarget = false;
    UiKit::localizedLabel(&undoCaption.object(), "undo", 40, TextAnchor::MiddleCenter, Color::white(), true,
                          {16, 0, 16, 0})
        .minFontSize = 30;
    gc.undoButton = &undo;
}

void LevelHud::buildLoader(GameController& gc) {
    gc.loader = UiKit::loader("Loader", LoaderOrder);
}

void LevelHud::buildPopupContainer(GameController& gc) {
    // The canvas starts empty. The three popups are kept on the controller as prefabs, and their
    // copies belong under this container.
    engine::SceneObject& popups = UiKit::canvas("Popups", PopupOrder);
    gc.topLevelPopupContainer = popups;
    gc.PopupYesNoPrototype = Popups::yesNo();
    gc.PopupOkPrototype = Popups::ok();
    gc.PopupPausePrototype = Popups::pause();
}

void LevelHud::buildBanner(GameController& gc) {
    // The root itself stays active, so that Level_Completed is on a live object; only the dim, the
    // two mascots and the ribbon are switched off one by one.
    engine::SceneObject& root = UiKit::canvas("Level Completed", BannerOrder);
    auto& backdrop = root.addComponent<engine::Image>();
    // A light dim: the solved board is the payoff and stays easy to see.
    backdrop.color = Color(0.05f, 0.08f, 0.16f, 0.25f);
    backdrop.raycastTarget = false;
    backdrop.setEnabled(false);
    auto& banner = root.addComponent<Level_Completed>();

    // Giulia comes in from the left, Marco from the right, each to a bottom corner of the screen:
    // the board stands in the middle, and the one who cheers stays clear of it.
    auto giulia = actorPicture("Giulia");
    auto marco = actorPicture("Marco");
    auto mascot = [&](const std::string& name, std::shared_ptr<engine::Sprite> sprite, glm::vec2 corner,
                      float startX) -> engine::Image& {
        // startX is 1100 units outward from the mascot's corner, far more than the picture's width
        // of 420, so both wait wholly off the screen.
        auto& rt = UiKit::rect(name, &root, corner, {startX, 0}, {420, 630});
        auto& img = rt.object().addComponent<engine::Image>();
        img.sprite = std::move(sprite);
        img.preserveAspect = true;
        img.raycastTarget = false;
        rt.object().setActive(false);
        return img;
    };
    banner.mascotteF = &mascot("Giulia", giulia, {0.0f, 0.0f}, -1100.0f);
    banner.mascotteM = &mascot("Marco", marco, {1.0f, 0.0f}, 1100.0f);

    // At 320 units above the top edge, the 234-unit-high ribbon is out of sight until it is moved
    // down.
    auto& ribbon = UiKit::rect("Banner", &root, {0.5f, 1.0f}, {0, 320}, {1000, 234});
    auto& img = ribbon.object().addComponent<engine::Image>();
    img.sprite = UiKit::sprite("UI/Level/banner");
    img.raycastTarget = false;
    UiKit::localizedLabel(&ribbon.object(), "level_completed", 74, TextAnchor::MiddleCenter, Color::white(),
                          true, {120, 40, 120, 40})
        .minFontSize = 40;
    ribbon.object().setActive(false);
    banner.banner = &img;
    gc.LevelCompleted = &banner;
}

void LevelHud::buildResult(GameController& gc) {
    engine::SceneObject& root = UiKit::canvas("Result", ResultOrder);
    auto& finish = root.addComponent<PopUp_Finish_Controller>();
    finish.controller = &gc;
    engine::Ref<PopUp_Finish_Controller> f(&finish);
    UiKit::blocker(&root, Color(0.05f, 0.08f, 0.16f, 0.6f));

    // Below the HUD's top bar, never across it.
    const glm::vec2 cardSize{980, 1540};
    // The top bar runs from 36 to 266 units below the screen's top and its shadow to 276, so a
    // card starting at 290 clears both by 14 units. Move the bar and these offsets have to follow.
    UiKit::panel("Card Shadow", &root, {0.5f, 1.0f}, {0, -306}, cardSize, UiKit::Shade, 60);
    auto& card = UiKit::panel("Card", &root, {0.5f, 1.0f}, {0, -290}, cardSize, UiKit::Cream, 60);
    auto& head = UiKit::panel("Title Band", &card.object(), {0.5f, 1.0f}, {0, -24}, {cardSize.x - 48, 150},
                              UiKit::Green, 44);
    finish.title = &UiKit::label(&head.object(), "", 70, TextAnchor::MiddleCenter, Color::white(), true);

    // First page: how it went, and what the level teaches.
    auto& step1 = UiKit::fill("Step 1", &card.object(), {0, 0, 0, 190});
    finish.evaluation = &UiKit::picture("Evaluation", &step1.object(), {0.5f, 1.0f}, {0, -10}, {660, 380},
                                        "UI/Evaluation/eval_bene_en");
    // Room for the longest information text of every language, with margins all round.
    auto& info = UiKit::panel("Info", &step1.object(), {0.5f, 1.0f}, {0, -405}, {880, 640}, UiKit::Sand, 40);
    finish.pillolaImage =
        &UiKit::picture("Pillola", &info.object(), {0.0f, 1.0f}, {36, -30}, {150, 150}, "UI/Level/pillola");
    auto& knowCaption = UiKit::rect("Did You Know", &info.object(), {0.0f, 1.0f}, {210, -30}, {640, 150});
    UiKit::localizedLabel(&knowCaption.object(), "result_did_you_know", 54, TextAnchor::MiddleLeft,
                          UiKit::Ink, true);
    // The 200 inset starts the text below the picture and its caption, which both end at 30 + 150
    // = 180.
    auto& pillola = UiKit::fill("Pillola Text", &info.object(), {40, 36, 40, 200});
    finish.pillolaText = &UiKit::label(&pillola.object(), "", 42, TextAnchor::UpperLeft, UiKit::Ink);
    finish.pillolaText->lineSpacing = 1.15f;
    finish.pillolaText->minFontSize = 34;
    UiKit::textButton("Continue", &step1.object(), {0.5f, 0.0f}, {0, 110}, {560, 150}, UiKit::Green,
                      "button_continue")
        .onClick.add(engine::callWhileAlive(f, &PopUp_Finish_Controller::onStep2));
    finish.step1 = step1.object();

    // Second page: the stars and the score.
    auto& step2 = UiKit::fill("Step 2", &card.object(), {0, 0, 0, 190});
    auto& stars = UiKit::rect("Stars", &step2.object(), {0.5f, 1.0f}, {0, -40}, {900, 320});
    // The middle star is larger and sits 60 units higher. Its centre is 280 from each neighbour
    // while their half widths add up to 140 + 115 = 255, which leaves a gap of 25.
    resultStar(stars.object(), {-280, -20}, 230, finish.s1, finish.s1effect);
    resultStar(stars.object(), {0, 40}, 280, finish.s2, finish.s2effect);
    resultStar(stars.object(), {280, -20}, 230, finish.s3, finish.s3effect);
    auto& scoreBox =
        UiKit::panel("Score", &step2.object(), {0.5f, 1.0f}, {0, -440}, {620, 250}, UiKit::Sand, 40);
    auto& scoreCaption = UiKit::rect("Caption", &scoreBox.object(), {0.5f, 1.0f}, {0, -20}, {560, 70});
    UiKit::localizedLabel(&scoreCaption.object(), "result_score", 46, TextAnchor::MiddleCenter, UiKit::Ink,
                          true);
    auto& scoreValue = UiKit::rect("Value", &scoreBox.object(), {0.5f, 0.0f}, {0, 30}, {560, 130});
    finish.scoreText =
        &UiKit::label(&scoreValue.object(), "0", 110, TextAnchor::MiddleCenter, UiKit::Orange, true);

    // The three buttons are 140 high and placed 180 apart, leaving 40 between them. The top one
    // reaches 620 units above the page's bottom, or 730 below its top, 40 clear of the score box
    // that ends at 690.
    UiKit::textButton("Replay", &step2.object(), {0.5f, 0.0f}, {0, 480}, {620, 140}, UiKit::Orange,
                      "button_replay")
        .onClick.add(engine::callWhileAlive(f, &PopUp_Finish_Controller::onGameReplay));
    UiKit::textButton("Next", &step2.object(), {0.5f, 0.0f}, {0, 300}, {620, 140}, UiKit::Green,
                      "button_next")
        .onClick.add(engine::callWhileAlive(f, &PopUp_Finish_Controller::onGameNext));
    UiKit::textButton("Close", &step2.object(), {0.5f, 0.0f}, {0, 120}, {620, 140}, UiKit::Blue,
                      "button_menu")
        .onClick.add(engine::callWhileAlive(f, &PopUp_Finish_Controller::onGameClose));
    // Only the first page is active when the card is shown; Continue calls onStep2 to move on to
    // this one.
    step2.object().setActive(false);
    finish.step2 = step2.object();

    root.setActive(false);
    gc.PopupFinish = root;
}

}  // namespace ferlow
