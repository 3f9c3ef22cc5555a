#include "game/level/LevelHud.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/dialogue/DDActor.hpp"
#include "game/dialogue/DialogueStage.hpp"
#include "game/level/BoardOnScreen.hpp"
#include "game/level/BoardTray.hpp"
#include "game/level/CountUp.hpp"
#include "game/level/GameController.hpp"
#include "game/level/LevelPlayer.hpp"
#include "game/level/Level_Completed.hpp"
#include "game/level/NumberText.hpp"
#include "game/level/PausePopup.hpp"
#include "game/level/PopUp_Finish_Controller.hpp"
#include "game/localization/AbstractLocalizer.hpp"
#include "game/puzzle/MoveBar.hpp"
#include "game/ui/Popups.hpp"
#include "game/ui/SceneCurtain.hpp"
#include "game/ui/UiKit.hpp"
#include "game/ui/UiSparkles.hpp"

namespace ferlow {

using engine::Color;
using engine::TextAnchor;

namespace {

constexpr float kBarStar = 64.0f;
// The fill and the stars' anchor start this far inside the bar's track.
constexpr float kTrackPad = 12.0f;
constexpr float kFillHeight = 100.0f;

// The fill's visible pill. The game sets the fill's width move by move; the pill never gets
// narrower than it is tall, and the fill clips it to its width, so a nearly empty bar is the
// round end of a bar rather than a squeezed blob.
class BarFillShape : public engine::Component {
public:
    engine::Ref<engine::RectTransform> fill, pill;

    void lateUpdate() override {
        if (!fill || !pill) return;
        const float width = std::max(fill->sizeDelta.x, kFillHeight);
        if (std::abs(pill->sizeDelta.x - width) > 0.25f) pill->setSize({width, kFillHeight});
        const bool empty = fill->sizeDelta.x < 0.5f;
        if (pill->object().activeSelf() == empty) pill->object().setActive(!empty);
    }
};

// The numbers of the top bar, on the label of the moves made: the moves made so far ("Moves: 3")
// and the most moves that keep all three stars ("\u2264 5"). They follow the level's own count,
// and, as every localized text does, the announced change of language.
class MoveNumbers : public AbstractLocalizer<engine::Text> {
public:
    engine::Ref<GameController> controller;
    engine::Ref<engine::Text> target;

    MoveNumbers() { localizationKey = "moves_count"; }

    using AbstractLocalizer::UpdateLocalization;
    void UpdateLocalization() override {
        pattern_ = textOf(localizationKey);
        moves_ = -1;  // written anew in this pattern
        write();
    }
    void lateUpdate() override { write(); }

private:
    void write() {
        const LevelPlayer* player = controller ? controller->activeLevelPlayer.get() : nullptr;
        const int moves = player ? player->session.userMoves : 0;
        const int most = player ? MoveBar(player->expectedMoves).threeStarMoves() : 0;
        if (moves == moves_ && most == most_) return;
        moves_ = moves;
        most_ = most;
        if (engine::Text* made = Component()) made->text = numberText(pattern_, moves);
        if (target) target->text = player ? "\u2264 " + std::to_string(most) : std::string();
    }

    std::string pattern_;
    int moves_ = -1, most_ = -1;
};

// The spare strip's worded label, written on one line along the wide far rim of its tray, from
// its left end: the scene draws no text, so the label is the interface's, placed each frame
// where the camera shows that band and sized with it. It stops short of the undo button, and where it would
// be too small to read (the widest view) the tray's swap sign marks it alone. It shows while the strip is in
// play: the tray rises before that and sinks once the level is solved.
class StripLabel : public engine::Component {
public:
    engine::Ref<GameController> controller;
    engine::Ref<engine::RectTransform> box;
    engine::Ref<engine::Text> text;
    static constexpr float kLargest = UiKit::Type::Body, kSmallest = 22.0f;

    void lateUpdate() override {
        // On the way out the board fades under the curtain as it was, its label too.
        if (controller && controller->leaving()) return;
        StripTray* tray = StripTray::current();
        LevelPlayer* player = controller ? controller->activeLevelPlayer.get() : nullptr;
        engine::Camera* camera = player ? player->view().cameraScenery.get() : nullptr;
        engine::Rect face;
        if (tray && camera) {
            const StripTray::Front f = tray->labelBand();
            auto canvasAt = [&](glm::vec3 world) {
                const glm::vec3 s = camera->worldToScreenPoint(world);
                return engine::Canvas::screenToCanvas({s.x, s.y});
            };
            const glm::vec2 left = canvasAt(f.left), right = canvasAt(f.right), bottom = canvasAt(f.bottom);
            face = {left.x + kMargin, bottom.y, right.x - left.x - 2.0f * kMargin, left.y - bottom.y};
        }
        // The face's height sets the letters' size; they go on the part of it that is on
        // screen, left of the undo button where that stands beside it.
        const float size = std::min(kLargest, face.height * 0.55f);
        const engine::Rect screen = engine::Canvas::screenRect();
        const glm::vec2 low = glm::max(face.min(), screen.min() + kMargin),
                        high = glm::min(face.max(), screen.max() - kMargin);
        face = {low.x, low.y, high.x - low.x, high.y - low.y};
        if (engine::Button* undo = controller ? controller->view().undoButton.get() : nullptr) {
            const engine::Rect u = undo->object().component<engine::RectTransform>()->canvasRect();
            if (u.y < face.y + face.height && face.y < u.y + u.height && u.x > face.x)
                face.width = std::min(face.width, u.x - kMargin - face.x);
        }
        const bool inPlay = controller && controller->uiEnabled && player && !player->won();
        bool shown = inPlay && size >= kSmallest && face.height >= 1.3f * size && face.width > 0.0f;
        if (shown) {
            const glm::vec2 at = glm::vec2(face.x, face.y) - screen.min();
            // Only a change of view moves the label: a frame at rest leaves the interface as it was.
            if (moved(box->anchoredPosition, at) || moved(box->sizeDelta, {face.width, face.height})) {
                box->anchoredPosition = at;
                box->setSize({face.width, face.height});
            }
            if (std::abs(text->fontSize - size) > 0.25f) {
                text->fontSize = size;
                text->minFontSize = std::min(size, kSmallest);
            }
            // Where even the smallest letters find no room beside the undo button, none.
            const engine::Rect room = text->object().component<engine::RectTransform>()->rect();
            const float scale = engine::Canvas::scaleFor(engine::Screen::width(), engine::Screen::height());
            shown = text->layoutFor(room, scale).fits(room.width, room.height);
        }
        if (box->object().activeSelf() != shown) box->object().setActive(shown);
    }

private:
    static constexpr float kMargin = 12.0f;

    static bool moved(glm::vec2 a, glm::vec2 b) {
        return glm::any(glm::greaterThan(glm::abs(a - b), glm::vec2(0.25f)));
    }
};

// A bar star: the dim star, with the lit one over it while its toggle is on.
engine::SceneObject& barStar(const std::string& name, engine::SceneObject& anchor) {
    auto& star = UiKit::rect(name, &anchor, {0.0f, 0.5f}, {0, 0}, {kBarStar, kBarStar});
    star.pivot = {0.5f, 0.5f};
    auto& holder = UiKit::fill("Toggle", &star.object());
    auto& toggle = holder.object().addComponent<engine::Toggle>();
    toggle.interactable = false;
    UiKit::picture("Off", &holder.object(), {0.5f, 0.5f}, {0, 0}, {kBarStar, kBarStar}, "UI/Level/star_off");
    engine::Image& lit = UiKit::picture("Lit", &holder.object(), {0.5f, 0.5f}, {0, 0}, {kBarStar, kBarStar},
                                        "UI/Level/star_on");
    toggle.graphic = engine::Ref<engine::Graphic>(&lit);
    toggle.setIsOnWithoutNotify(true);
    return star.object();
}

constexpr glm::vec2 kMascot{420.0f, 630.0f};
// The gap leaves room for the neon glows, which grow on while the banner shows.
constexpr float kMascotShortest = 300.0f, kMascotGap = 48.0f;

// The room between the screen's bottom edge and the lowest point of the grid's blocks as the
// game camera shows them, in canvas units.
float roomBelow(const LevelPlayer& player) {
    const std::optional<engine::Rect> board = BoardOnScreen::grid(player);
    if (!board) return kMascot.y;
    return board->y - engine::Canvas::screenRect().y;
}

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
    pop.keys = {{0.0f, {{0, 0, 0}, {0, 0, -25}, glm::vec3(0.2f)}},
                {0.25f, {{0, 0, 0}, {0, 0, 8}, glm::vec3(1.25f)}},
                {0.45f, {{0, 0, 0}, {0, 0, 0}, glm::vec3(1.0f)}}};
    anim.addClip(pop);
    anim.defaultClip = "Pop";
    lit.object().setActive(false);
    auto& fx = UiKit::rect("Sparkles", &parent, {0.5f, 0.5f}, at, {size, size});
    fx.object().addComponent<UiSparkles>();
    star = s.object();
    effect = fx.object();
}

}  // namespace

void LevelHud::buildHud(GameController& gc, GameController::View& view) {
    engine::SceneObject& hud = UiKit::canvas("HUD", HudOrder);
    engine::Ref<GameController> c(&gc);

    UiKit::panel("Top Bar Shadow", &hud, {0.5f, 1.0f}, {0, -46}, {1020, 230}, UiKit::Shade, 64);
    auto& bar =
        UiKit::panel("Top Bar", &hud, {0.5f, 1.0f}, {0, -36}, {1020, 230}, UiKit::Cream.withAlpha(0.96f), 64);
    UiKit::iconButton("Pause", &bar.object(), {0.0f, 0.5f}, {26, 0}, {150, 150}, UiKit::Orange,
                      "UI/Level/icon_pause")
        .onClick.add(engine::callWhileAlive(c, &GameController::onPause));
    UiKit::iconButton("Restart", &bar.object(), {1.0f, 0.5f}, {-26, 0}, {150, 150}, UiKit::Orange,
                      "UI/Level/icon_restart")
        .onClick.add(engine::callWhileAlive(c, &GameController::onRestartLevel));

    // Above the bar, its numbers: the moves made on the left, the most that keep three stars
    // on the right, under a row of three small stars.
    auto& made = UiKit::rect("Moves Made", &bar.object(), {0.5f, 1.0f}, {-120, -22}, {380, 56});
    engine::Text& madeLabel =
        UiKit::label(&made.object(), "", UiKit::Type::Body, TextAnchor::MiddleLeft, UiKit::Ink, true);
    madeLabel.minFontSize = 30;
    auto& numbers = madeLabel.object().addComponent<MoveNumbers>();
    numbers.controller = c;
    auto& goal = UiKit::rect("Three Star Moves", &bar.object(), {0.5f, 1.0f}, {190, -22}, {260, 56});
    for (int i = 0; i < 3; ++i)
        UiKit::picture("Star", &goal.object(), {0.0f, 0.5f}, {4.0f + 34.0f * i, 0}, {36, 36},
                       "UI/Level/star_on")
            .raycastTarget = false;
    auto& goalNumber = UiKit::rect("Number", &goal.object(), {1.0f, 0.5f}, {0, 0}, {140, 56});
    numbers.target =
        &UiKit::label(&goalNumber.object(), "", UiKit::Type::Body, TextAnchor::MiddleLeft, UiKit::Ink, true);

    auto& track = UiKit::panel("Bar Track", &bar.object(), {0.5f, 0.5f}, {kBarStar * 0.5f, -28},
                               {BarWidth + 2 * kTrackPad, 124}, Color::rgb(0xe3d4b8), 62);
    // The fill is what the game sizes; it clips the pill that shows it.
    auto& fill =
        UiKit::rect("Bar Fill", &track.object(), {0.0f, 0.5f}, {kTrackPad, 0}, {BarWidth, kFillHeight});
    fill.object().addComponent<engine::RectMask>();
    auto& pill = UiKit::panel("Pill", &fill.object(), {0.0f, 0.5f}, {0, 0}, {BarWidth, kFillHeight},
                              UiKit::Green, kFillHeight * 0.5f);
    // A light stripe along the pill, stretching with it.
    auto& shine = UiKit::panel("Shine", &pill.object(), {0.5f, 1.0f}, {0, -10}, {BarWidth - 30, 26},
                               Color(1, 1, 1, 0.25f), 13);
    shine.anchorMin = {0.0f, 1.0f};
    shine.anchorMax = {1.0f, 1.0f};
    shine.sizeDelta = {-30, 26};
    auto& shape = fill.object().addComponent<BarFillShape>();
    shape.fill = &fill;
    shape.pill = &pill;
    view.sliderFillMask = &fill;
    // The stars sit on the bar at the moves left where they go out, measured from its left
    // end; the last star never goes out and waits just outside that end.
    auto& anchor = UiKit::rect("Star Anchor", &track.object(), {0.0f, 0.5f}, {kTrackPad, 0}, {BarWidth, 0});
    auto& lastAnchor =
        UiKit::rect("Last Star Anchor", &track.object(), {0.0f, 0.5f}, {-kBarStar * 0.5f - 6.0f, 0}, {0, 0});
    view.star1 = barStar("Star 1", lastAnchor.object());
    view.star2 = barStar("Star 2", anchor.object());
    view.star3 = barStar("Star 3", anchor.object());

    auto& undo = UiKit::iconButton("Undo", &hud, {0.5f, 0.0f}, {0, 200}, {170, 170}, UiKit::Blue,
                                   "UI/Level/icon_undo");
    undo.onClick.add(engine::callWhileAlive(c, &GameController::onUndoMove));
    // The caption belongs to the button: it never stands alone where the button is hard to see.
    // A dark pill behind it keeps it readable over any scenery.
    auto& undoCaption = UiKit::panel("Undo Caption", &undo.object(), {0.5f, 0.0f}, {0, -112}, {260, 64},
                                     UiKit::Ink.withAlpha(0.78f), 32);
    undoCaption.object().component<engine::Image>()->raycastTarget = false;
    UiKit::localizedLabel(&undoCaption.object(), "undo", UiKit::Type::Small, TextAnchor::MiddleCenter,
                          Color::white(), true, {16, 0, 16, 0})
        .minFontSize = 30;
    view.undoButton = &undo;

    // Under every other part of the interface: the label belongs to the board.
    engine::SceneObject& boardLabels = UiKit::canvas("Board Labels", HudOrder - 1);
    auto& stripBox = UiKit::rect("Strip Label", &boardLabels, {0.0f, 0.0f}, {0, 0}, {300, 60});
    auto& strip = boardLabels.addComponent<StripLabel>();
    strip.controller = c;
    strip.box = &stripBox;
    strip.text = &UiKit::localizedLabel(&stripBox.object(), "strip_label", StripLabel::kLargest,
                                        TextAnchor::MiddleLeft, Color::white(), true);
    strip.text->raycastTarget = false;
    stripBox.object().setActive(false);
}

void LevelHud::buildLoader(GameController::View& view) {
    view.loader = UiKit::loader("Loader", LoaderOrder);
    SceneCurtain::build(CurtainOrder);
}

void LevelHud::buildPopupContainer(GameController::View& view) {
    engine::SceneObject& popups = UiKit::canvas("Popups", PopupOrder);
    view.topLevelPopupContainer = popups;
    view.PopupYesNoPrototype = Popups::yesNo();
    view.PopupOkPrototype = Popups::ok();
    view.PopupPausePrototype = pausePopup();
}

void LevelHud::buildBanner(GameController& gc, GameController::View& view) {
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
        auto& rt = UiKit::rect(name, &root, corner, {startX, 0}, kMascot);
        auto& img = rt.object().addComponent<engine::Image>();
        img.sprite = std::move(sprite);
        img.preserveAspect = true;
        img.raycastTarget = false;
        rt.object().setActive(false);
        return img;
    };
    banner.mascotteF = &mascot("Giulia", giulia, {0.0f, 0.0f}, -1100.0f);
    banner.mascotteM = &mascot("Marco", marco, {1.0f, 0.0f}, 1100.0f);
    // Below the solved board as the camera frames it at the end; shorter where a wide screen or
    // a large grid leaves less room under it.
    banner.mascotHeight = [c = engine::Ref<GameController>(&gc)] {
        const LevelPlayer* player = c ? c->activeLevelPlayer.get() : nullptr;
        const float room = player ? roomBelow(*player) : kMascot.y;
        return std::clamp(room - kMascotGap, kMascotShortest, kMascot.y);
    };

    auto& ribbon = UiKit::rect("Banner", &root, {0.5f, 1.0f}, {0, 320}, {1000, 234});
    auto& img = ribbon.object().addComponent<engine::Image>();
    img.sprite = UiKit::sprite("UI/Level/banner");
    img.raycastTarget = false;
    UiKit::localizedLabel(&ribbon.object(), "level_completed", UiKit::Type::Title, TextAnchor::MiddleCenter,
                          Color::white(), true, {120, 40, 120, 40})
        .minFontSize = 40;
    ribbon.object().setActive(false);
    banner.banner = &img;
    view.LevelCompleted = &banner;
}

void LevelHud::buildResult(GameController& gc, GameController::View& view) {
    engine::SceneObject& root = UiKit::canvas("Result", ResultOrder);
    auto& finish = root.addComponent<PopUp_Finish_Controller>();
    finish.controller = &gc;
    engine::Ref<PopUp_Finish_Controller> f(&finish);
    UiKit::blocker(&root, Color(0.05f, 0.08f, 0.16f, 0.6f));

    // Below the HUD's top bar, never across it.
    const glm::vec2 cardSize{980, 1540};
    UiKit::panel("Card Shadow", &root, {0.5f, 1.0f}, {0, -306}, cardSize, UiKit::Shade, 60);
    auto& card = UiKit::panel("Card", &root, {0.5f, 1.0f}, {0, -290}, cardSize, UiKit::Cream, 60);
    auto& head = UiKit::panel("Title Band", &card.object(), {0.5f, 1.0f}, {0, -24}, {cardSize.x - 48, 150},
                              UiKit::Green, 44);
    finish.title = &UiKit::label(&head.object(), "", UiKit::Type::Title, TextAnchor::MiddleCenter,
                                 Color::white(), true, {24, 0, 24, 0});
    // A level's full name ("Efficienza energetica 12") shrinks onto its one line.
    finish.title->minFontSize = 44;

    // First page: how it went, and what the level teaches.
    auto& step1 = UiKit::fill("Step 1", &card.object(), {0, 0, 0, 190});
    finish.evaluation = &UiKit::picture("Evaluation", &step1.object(), {0.5f, 1.0f}, {0, -10}, {660, 380},
                                        "UI/Evaluation/eval_bene_en");
    // Room for the longest information text of every language, with margins all round.
    auto& info = UiKit::panel("Info", &step1.object(), {0.5f, 1.0f}, {0, -405}, {880, 640}, UiKit::Sand, 40);
    finish.pillolaImage =
        &UiKit::picture("Pillola", &info.object(), {0.0f, 1.0f}, {36, -30}, {150, 150}, "UI/Level/pillola");
    auto& knowCaption = UiKit::rect("Did You Know", &info.object(), {0.0f, 1.0f}, {210, -30}, {640, 150});
    UiKit::localizedLabel(&knowCaption.object(), "result_did_you_know", UiKit::Type::Heading,
                          TextAnchor::MiddleLeft, UiKit::Ink, true);
    auto& pillola = UiKit::fill("Pillola Text", &info.object(), {40, 36, 40, 200});
    finish.pillolaText =
        &UiKit::label(&pillola.object(), "", UiKit::Type::Body, TextAnchor::UpperLeft, UiKit::Ink);
    finish.pillolaText->lineSpacing = 1.15f;
    finish.pillolaText->minFontSize = 34;
    UiKit::textButton("Continue", &step1.object(), {0.5f, 0.0f}, {0, 110}, {560, 150}, UiKit::Green,
                      "button_continue")
        .onClick.add(engine::callWhileAlive(f, &PopUp_Finish_Controller::onStep2));
    finish.step1 = step1.object();

    // Second page: the stars and the score.
    auto& step2 = UiKit::fill("Step 2", &card.object(), {0, 0, 0, 190});
    auto& stars = UiKit::rect("Stars", &step2.object(), {0.5f, 1.0f}, {0, -40}, {900, 320});
    resultStar(stars.object(), {-280, -20}, 230, finish.s1, finish.s1effect);
    resultStar(stars.object(), {0, 40}, 280, finish.s2, finish.s2effect);
    resultStar(stars.object(), {280, -20}, 230, finish.s3, finish.s3effect);
    // The score counts up in its box, with the best score of the level under it.
    auto& scoreBox =
        UiKit::panel("Score", &step2.object(), {0.5f, 1.0f}, {0, -350}, {760, 330}, UiKit::Sand, 40);
    auto& scoreCaption = UiKit::rect("Caption", &scoreBox.object(), {0.5f, 1.0f}, {0, -18}, {600, 64});
    UiKit::localizedLabel(&scoreCaption.object(), "result_score", UiKit::Type::Heading,
                          TextAnchor::MiddleCenter, UiKit::Ink, true);
    auto& scoreValue = UiKit::rect("Value", &scoreBox.object(), {0.5f, 0.5f}, {0, 8}, {600, 130});
    finish.scoreText = &UiKit::label(&scoreValue.object(), "0", UiKit::Type::Display,
                                     TextAnchor::MiddleCenter, UiKit::Orange, true);
    finish.scoreCounter = &scoreValue.object().addComponent<CountUp>();
    finish.scoreCounter->text = finish.scoreText;
    auto& best = UiKit::rect("Best", &scoreBox.object(), {0.5f, 0.0f}, {0, 22}, {680, 60});
    finish.bestText =
        &UiKit::label(&best.object(), "", UiKit::Type::Small, TextAnchor::MiddleCenter, UiKit::Ink, false);
    finish.bestText->minFontSize = 30;
    // A beaten best is this very score: the line under it becomes a red ribbon that says so.
    auto& ribbon =
        UiKit::panel("New Best", &scoreBox.object(), {0.5f, 0.0f}, {0, 20}, {420, 68}, UiKit::Red, 34);
    UiKit::localizedLabel(&ribbon.object(), "result_new_best", UiKit::Type::Small, TextAnchor::MiddleCenter,
                          Color::white(), true, {20, 0, 20, 0})
        .minFontSize = 28;
    ribbon.object().setActive(false);
    finish.newBest = ribbon.object();

    // Next first, largest and in the game's green: it is what a winner wants. Replay and the
    // way back to the menu follow, smaller.
    UiKit::textButton("Next", &step2.object(), {0.5f, 0.0f}, {0, 440}, {720, 170}, UiKit::Green,
                      "button_next")
        .onClick.add(engine::callWhileAlive(f, &PopUp_Finish_Controller::onGameNext));
    UiKit::textButton("Replay", &step2.object(), {0.5f, 0.0f}, {0, 270}, {580, 130}, UiKit::Orange,
                      "button_replay")
        .onClick.add(engine::callWhileAlive(f, &PopUp_Finish_Controller::onGameReplay));
    UiKit::textButton("Close", &step2.object(), {0.5f, 0.0f}, {0, 110}, {580, 130}, UiKit::Blue,
                      "button_menu")
        .onClick.add(engine::callWhileAlive(f, &PopUp_Finish_Controller::onGameClose));

    // Three stars throw confetti from above the stars, in the game's colours.
    auto& confetti = UiKit::rect("Confetti", &step2.object(), {0.5f, 1.0f}, {0, -120}, {10, 10});
    const Color colours[] = {UiKit::Orange, UiKit::Green, UiKit::Blue, UiKit::Red, Color::rgb(0xf5c400)};
    for (int i = 0; i < 5; ++i) {
        auto& piece = UiKit::fill("Pieces", &confetti.object());
        auto& burst = piece.object().addComponent<UiSparkles>();
        burst.count = 16;
        burst.speed = 1500.0f;
        burst.lifetime = 2.4f;
        burst.size = 24.0f;
        burst.gravity = -700.0f;
        burst.startColor = colours[i];
        burst.endColor = colours[i].withAlpha(0.0f);
        burst.seed = 31u + static_cast<std::uint32_t>(i);
        burst.blend = engine::BlendMode::Alpha;
        burst.softness = 0.1f;
    }
    finish.confetti = confetti.object();
    step2.object().setActive(false);
    finish.step2 = step2.object();

    root.setActive(false);
    view.PopupFinish = root;
}

}  // namespace ferlow
