// Every screen of the level, in each language and on a tall, a taller and a wide screen, read
// from the UI tree without drawing: no text may overflow its box or break a word, no text may
// run into a picture or a button that is not its own, no two buttons may overlap, a card may not
// cut across a button of the screen beneath it, and nothing may leave the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "LayoutFaults.hpp"
#include "LevelScreenHarness.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/storage/StorageNotices.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSnapshot.hpp"
#include "game/dialogue/ActorPanelController.hpp"
#include "game/dialogue/InteractiveTextController.hpp"
#include "game/level/BoardOnScreen.hpp"
#include "game/level/LevelAutoplay.hpp"
#include "game/level/PopUp_Finish_Controller.hpp"
#include "game/level/PopUp_Pause_Controller.hpp"
#include "game/level/TourSpotlight.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/SaveNoticeBanner.hpp"
#include "game/puzzle/LevelId.hpp"
#include "game/ui/PopUp_OK_Controller.hpp"
#include "game/ui/PopUp_YesNo_Controller.hpp"
#include "game/ui/UiKit.hpp"

namespace ferlow::testing {
namespace {

using engine::Rect;

struct Shape {
    const char* name;
    glm::ivec2 size;
};
const auto kShapes =
    ::testing::Values(Shape{"9x16", {1080, 1920}}, Shape{"9x19.5", {1080, 2340}}, Shape{"3x4", {1440, 1920}});
std::string shapeName(const ::testing::TestParamInfo<Shape>& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return "Shape" + name;
}

class Layout : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        LevelOptions options;
        options.screen = GetParam().size;
        // A long bar: the level with the most moves to spare puts its stars far apart.
        h = std::make_unique<LevelScreenHarness>(9, options);
        ASSERT_TRUE(h->runUntilPlayable());
    }

    // The faults of the screen as it is now, with what it is called.
    void check(const std::string& screen, const std::string& language) {
        h->app().step();
        for (const std::string& fault : layoutFaults())
            ADD_FAILURE() << GetParam().name << " " << language << " " << screen << ": " << fault;
    }

    std::unique_ptr<LevelScreenHarness> h;
};

TEST_P(Layout, EveryScreenOfTheLevelFitsInEveryLanguage) {
    GameController& gc = h->controller();
    auto* popups = gc.view().topLevelPopupContainer.get();
    auto closeTopPopup = [&] {
        ASSERT_GT(popups->childCount(), 0);
        engine::SceneObject& top = popups->child(popups->childCount() - 1);
        if (auto* p = top.component<PopUp_Pause_Controller>()) p->onContinueButton();
        if (auto* p = top.component<PopUp_YesNo_Controller>()) p->onNoButton();
        if (auto* p = top.component<PopUp_OK_Controller>()) p->onOkButton();
        h->app().step();
    };
    for (const char* language : {"it", "en", "fr"}) {
        Service::Instance()->ChangeLanguage(language);
        h->app().step();
        check("play", language);
        // The HUD's numbers at their widest: more moves than any bar is long.
        const int moves = h->player().session.userMoves;
        h->player().session.userMoves = 99;
        check("play after 99 moves", language);
        h->player().session.userMoves = moves;
        h->app().step();
        gc.onPause();
        check("pause", language);
        closeTopPopup();
        gc.onRestartLevel();
        check("restart question", language);
        closeTopPopup();
        gc.askToQuit();
        check("quit question", language);
        closeTopPopup();
        gc.openOkPopup(Service::Instance()->GetText("level_load_error"), [](PopUp_OK_Controller&) {});
        check("message", language);
        closeTopPopup();
        gc.view().loader->setActive(true);
        check("loader", language);
        gc.view().loader->setActive(false);
        // The longest notice about saved progress, over the level as it plays on.
        engine::StorageNotices::post({engine::StorageNotice::Kind::CannotRead, "Permission denied",
                                      "/home/giulia/.local/share/ferlow/preferences.json"});
        h->app().step();
        check("save notice", language);
        h->app().runFor(SaveNoticeBanner::ShowSeconds + 0.5);
    }
    // The end of the level, once per language: the banner leaves after its two seconds.
    gc.onGameWonInitiated();
    auto* finish = gc.view().PopupFinish->component<PopUp_Finish_Controller>();
    for (const char* language : {"it", "en", "fr"}) {
        Service::Instance()->ChangeLanguage(language);
        h->app().step();
        gc.runLevelCompleted();
        h->app().runFor(0.6);
        check("banner", language);
        h->app().runFor(2.0);
        gc.view().PopupFinish->setActive(true);
        // Every level's title and information text, on the first page.
        GameState& gs = h->state();
        const int played = gs.currentPlayLevel;
        for (const LevelId& level : LevelId::all()) {
            gs.currentPlayLevel = level.number();
            if (level.isBonus()) {
                finish->onStep2();
                check("second result page of " + level.key(), language);
            } else {
                finish->onOpenFinish();
                check("first result page of " + level.key(), language);
            }
        }
        gs.currentPlayLevel = played;
        finish->onOpenFinish();
        finish->onStep2();
        check("second result page", language);
        // Next leads: the largest button, and the first of the three in reading order.
        const Rect next = canvasRect(*findPath("Result/Card/Step 2/Next")),
                   replay = canvasRect(*findPath("Result/Card/Step 2/Replay")),
                   menu = canvasRect(*findPath("Result/Card/Step 2/Close"));
        for (const Rect& other : {replay, menu}) {
            EXPECT_GT(next.width * next.height, other.width * other.height) << language;
            EXPECT_GT(next.y, other.y) << language << ": Next is not above the others (y up)";
        }
        EXPECT_GT(replay.y, menu.y) << language;
        std::vector<std::string> order;
        for (auto* button : findPath("Result/Card/Step 2")->componentsInChildren<engine::Button>())
            order.push_back(button->object().name());
        ASSERT_GE(order.size(), 3u);
        EXPECT_EQ(order[0], "Next") << language;
        gc.view().PopupFinish->setActive(false);
    }
}

TEST_P(Layout, ASwapLevelsPlayScreenFitsInEveryLanguage) {
    // The strip's worded label stands on its tray, beside the undo button.
    for (int level : {2, 8, 14}) {
        h.reset();
        LevelOptions options;
        options.screen = GetParam().size;
        h = std::make_unique<LevelScreenHarness>(level, options);
        ASSERT_TRUE(h->runUntilPlayable());
        h->app().runFor(3.0);  // the opening's easing done
        for (const char* language : {"it", "en", "fr"}) {
            Service::Instance()->ChangeLanguage(language);
            h->app().step();
            EXPECT_TRUE(findPath("Board Labels/Strip Label")->activeInHierarchy())
                << level << " " << language;
            check("play of level " + std::to_string(level), language);
        }
    }
}

TEST_P(Layout, TheHudKeepsToTheTopEdgeAndTheControlsToTheBottomEdge) {
    const Rect screen = engine::Canvas::screenRect();
    const Rect bar = findPath("HUD/Top Bar")->component<engine::RectTransform>()->rect();
    const Rect undo = findPath("HUD/Undo")->component<engine::RectTransform>()->rect();
    EXPECT_NEAR(screen.y + screen.height - (bar.y + bar.height), 36.0f, 1.0f);
    EXPECT_NEAR(undo.y - screen.y, 200.0f, 1.0f);
}

// The dialogue stage over the level: each line of the explanation and the first-play tutorial
// of a road, a pipe and a neon level, as it shows. Besides the faults of every screen, the next
// button stands centred under the text, and while two figures are on stage one of them is marked
// as the speaker, the other dimmed.
class DialogueLayout : public ::testing::TestWithParam<Shape> {};

TEST_P(DialogueLayout, EveryLineFitsInEveryLanguage) {
    for (const char* language : {"it", "en", "fr"})
        for (int level : {0, 6, 13}) {
            LevelOptions options;
            options.screen = GetParam().size;
            options.tutorialsSeen = false;
            LevelScreenHarness h(level, options);
            Service::Instance()->ChangeLanguage(language);
            engine::SceneObject* stage = h.controller().view().dramaticDialogueController.get();
            ASSERT_NE(stage, nullptr);
            auto* panel = stage->componentInChildren<InteractiveTextController>(true);
            ASSERT_NE(panel, nullptr);
            engine::SceneObject::create("Dialogue Presser").addComponent<LevelAutoplay>().playMoves = false;
            const std::string where =
                std::string(GetParam().name) + " " + language + " level " + std::to_string(level) + " line ";
            std::string shown;
            int lines = 0;
            for (int frame = 0; frame < 20000 && !h.controller().uiEnabled; ++frame) {
                h.app().step();
                engine::SceneObject* next = panel->nextButton.get();
                const engine::Text* line = panel->lineOfText.get();
                if (!next || !line || !next->activeInHierarchy() || line->text.empty() || line->text == shown)
                    continue;
                shown = line->text;
                ++lines;
                const std::string at = where + std::to_string(lines) + ": ";
                for (const std::string& fault : layoutFaults()) ADD_FAILURE() << at << fault;
                const float centre = engine::Canvas::screenRect().center().x;
                EXPECT_NEAR(canvasRect(*next).center().x, centre, 1.0f)
                    << at << "the next button is off centre";
                int onStage = 0, marked = 0, dimmed = 0;
                for (auto* figure : stage->componentsInChildren<ActorPanelController>()) {
                    ++onStage;
                    if (figure->nameTag && figure->nameTag->color == UiKit::Orange) ++marked;
                    if (figure->picture && figure->picture->color != engine::Color::white()) ++dimmed;
                }
                if (onStage >= 2) {
                    EXPECT_EQ(marked, 1) << at << "\"" << shown << "\"";
                    EXPECT_EQ(dimmed, onStage - 1) << at << "\"" << shown << "\"";
                }
                // Once the actors and the board have come to rest: no actor over the board, and
                // neither an actor nor the text over the part of the screen the line lights.
                h.app().runFor(0.6);
                const std::optional<Rect> board = BoardOnScreen::grid(h.player());
                ASSERT_TRUE(board.has_value()) << at;
                auto* spotlight = findPath("Tour Spotlight")->component<TourSpotlight>();
                const std::optional<Rect> lit = spotlight->partRect(spotlight->shown());
                for (auto* figure : stage->componentsInChildren<ActorPanelController>()) {
                    if (!figure->picture) continue;
                    const Rect actor = canvasRect(figure->picture->object());
                    EXPECT_FALSE(overlaps(actor, *board))
                        << at << figure->object().name() << " stands over the board, "
                        << actor.y + actor.height << " high where the board starts at " << board->y;
                    if (lit) {
                        EXPECT_FALSE(overlaps(actor, *lit))
                            << at << figure->object().name() << " over the lit part";
                    }
                }
                if (lit) {
                    const Rect box = canvasRect(*findPath(stage->name() + "/Interaction/TextBox"));
                    EXPECT_FALSE(overlaps(box, *lit))
                        << at << "the text box covers the lit " << spotlight->shown();
                }
            }
            EXPECT_TRUE(h.controller().uiEnabled) << where;
            EXPECT_GT(lines, 1) << where;
        }
}

INSTANTIATE_TEST_SUITE_P(Screens, DialogueLayout, kShapes, shapeName);

INSTANTIATE_TEST_SUITE_P(Screens, Layout, kShapes, shapeName);

}  // namespace
}  // namespace ferlow::testing
