// The level screen's controls on the real scene: the move bar and its stars, undo, gestures,
// the restart and pause popups, and the result page's buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "LevelScreenHarness.hpp"
#include "TempFolder.hpp"
#include "engine/analytics/Analytics.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/storage/Preferences.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Motion.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/level/BlockMotion.hpp"
#include "game/level/PinchZoomPan.hpp"
#include "game/level/PipeBlock.hpp"
#include "game/level/PopUp_Finish_Controller.hpp"
#include "game/localization/Service.hpp"
#include "game/menu/SwipeHandler.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/Connectors.hpp"
#include "game/puzzle/GameStateJson.hpp"

using namespace ferlow;
using namespace ferlow::testing;

namespace {

// A star counts as lit when the Toggle found under it is on. The lookup's result is used
// unchecked, so this only works on objects that carry one.
bool lit(const engine::Ref<engine::SceneObject>& star) {
    return star->componentInChildren<engine::Toggle>(true)->isOn();
}

// A movable grid block whose right turn does not complete the route.
glm::ivec2 harmlessBlock(LevelPlayer& player) {
    const LevelState& board = player.session.state();
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x) {
            LevelState b = board;
            if (b.apply(Move::turn(x, y)) && !b.solve()) return {x, y};
        }
    return {-1, -1};
}

// Looks through everything captured so far, not just the latest event. A test that ties an event
// to one step must first show that it was absent before that step.
bool hasProgression(const engine::AnalyticsCapture& capture, engine::ProgressionStatus status) {
    for (const auto& e : capture.events())
        if (e.kind == engine::AnalyticsEvent::Kind::Progression && e.status == status) return true;
    return false;
}

}  // namespace

TEST(MoveBar, ParSixMakesAThirteenMoveBarWithStarsAtTwoAndFive) {
    // Efficienza 4 has a par of 6.
    LevelScreenHarness h(15);
    ASSERT_TRUE(h.runUntilPlayable());
    GameController& gc = h.controller();
    ASSERT_EQ(h.player().expectedMoves, 6);
    ASSERT_EQ(gc.expectedMoves, 13);
    const float w = gc.oneMoveFillwidth;
    EXPECT_FLOAT_EQ(w * 13.0f, gc.view().sliderFillMask->sizeDelta.x);
    EXPECT_FLOAT_EQ(gc.view().star2->component<engine::RectTransform>()->anchoredPosition.x, 2 * w);
    EXPECT_FLOAT_EQ(gc.view().star3->component<engine::RectTransform>()->anchoredPosition.x, 5 * w);

    struct Row {
        int moves;
        bool star2, star3;
        int rating;
    };
    const Row table[] = {{0, true, true, 4},    {6, true, true, 4},   {8, true, true, 4},
                         {9, true, false, 2},   {11, true, false, 2}, {12, false, false, 1},
                         {13, false, false, 1}, {20, false, false, 1}};
    for (const Row& r : table) {
        gc.onMove(r.moves);
        EXPECT_TRUE(lit(gc.view().star1)) << r.moves;
        EXPECT_EQ(lit(gc.view().star2), r.star2) << r.moves;
        EXPECT_EQ(lit(gc.view().star3), r.star3) << r.moves;
        EXPECT_FLOAT_EQ(gc.view().sliderFillMask->sizeDelta.x, w * std::max(0, 13 - r.moves)) << r.moves;
        // The rating agrees with the last lit star.
        EXPECT_EQ(GameController::rating(6, r.moves), r.rating) << r.moves;
    }
}

TEST(PointerHighlight, LightsTheCellUnderAFingerOrTheMouseAndLeavesNoMarkAfterALift) {
    LevelScreenHarness h(0);
    ASSERT_TRUE(h.runUntilPlayable());
    h.app().runUntil([&] { return !engine::Tween::isTweening(h.player().object()); });
    const Grid& grid = h.player().grid;
    std::vector<glm::ivec2> movable;
    for (int y = 0; y < grid.getGridHeight(); ++y)
        for (int x = 0; x < grid.getGridWidth(); ++x)
            if (connectors::isMovable(grid.getGridElement(x, y).type)) movable.push_back({x, y});
    ASSERT_GE(movable.size(), 2u);
    // The lit frame, and whether it stands over a cell's block.
    auto frame = [] { return engine::SceneObject::find("Pointer Highlight"); };
    auto over = [&](glm::ivec2 cell) {
        const engine::SceneObject* f = frame();
        if (!f || !f->activeInHierarchy()) return false;
        const glm::vec3 a = f->transform().localPosition(),
                        b = grid.getGridElement(cell.x, cell.y).sceneobject->transform().localPosition();
        return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
    };
    const glm::vec2 first = h.blockOnScreen(movable[0].x, movable[0].y);
    h.press(first);
    EXPECT_TRUE(over(movable[0])) << "under the finger";
    h.release(first);
    h.app().step();
    EXPECT_FALSE(frame() && frame()->activeInHierarchy()) << "a lifted finger leaves no mark";
    // A mouse moving over the board, no button down: the frame follows it.
    for (glm::ivec2 cell : {movable[1], movable[0]}) {
        engine::Input::queuePointerMove(h.blockOnScreen(cell.x, cell.y));
        h.app().step();
        EXPECT_TRUE(over(cell)) << "under the mouse at " << cell.x << "," << cell.y;
    }
}

// The angle between two rotations, in degrees.
float degreesBetween(const glm::quat& a, const glm::quat& b) {
    // The dot product of two unit quaternions is the cosine of half the angle, hence the doubling:
    // for a quarter turn it is about 0.707, acos gives 45 degrees, and the result is 90. The
    // absolute value is needed because q and -q are the same rotation, and the cap at 1 keeps a
    // rounding error from making acos return NaN.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST(TapFeedback, ATappedBlockTurnsAtOnceAndItsPictureSpinsAfterIt) {
    LevelScreenHarness h(0);
    ASSERT_TRUE(h.runUntilPlayable());
    h.zoomOut();
    LevelPlayer& player = h.player();
    // A block that no number of its own turns makes solve the level.
    glm::ivec2 cell{-1, -1};
    for (int y = 0; y < player.session.state().height() && cell.x < 0; ++y)
        for (int x = 0; x < player.session.state().width() && cell.x < 0; ++x) {
            LevelState s = player.session.state();
            bool solves = false;
            for (int k = 0; k < 3; ++k) solves = solves || !s.apply(Move::turn(x, y)) || s.solve();
            if (!solves) cell = {x, y};
        }
    ASSERT_GE(cell.x, 0);
    engine::SceneObject& block = player.grid.getGridElement(cell.x, cell.y).block->object();
    const engine::SceneObject& picture = block.child(0);
    const glm::quat rest = picture.transform().localRotation();
    const glm::quat seen = picture.transform().rotation();
    // Where the picture comes to rest: on the block, whatever the block's turn is by then.
    auto home = [&] { return block.transform().rotation() * rest; };

    h.app().tap(h.blockOnScreen(cell.x, cell.y));
    ASSERT_EQ(player.session.userMoves, 1);
    EXPECT_EQ(player.session.state().mask(cell.x, cell.y), block.component<PipeBlock>()->mask())
        << "the rules moved at once";
    EXPECT_GT(degreesBetween(home(), seen), 80.0f);
    EXPECT_LT(degreesBetween(picture.transform().rotation(), seen), 30.0f)
        << "the picture starts where it was";
    h.app().runFor(BlockMotion::SpinSeconds / 2);
    const float halfway = degreesBetween(picture.transform().rotation(), home());
    EXPECT_GT(halfway, 1.0f);
    EXPECT_LT(halfway, 60.0f) << "eased: most of the turn is done by half time";
    h.app().runFor(BlockMotion::SpinSeconds);
    EXPECT_LT(degreesBetween(picture.transform().rotation(), home()), 0.01f);

    // Taps faster than the spin, and an undo in the middle, still end on the block's turn.
    h.app().tap(h.blockOnScreen(cell.x, cell.y));
    h.app().tap(h.blockOnScreen(cell.x, cell.y));
    h.tapUi("HUD/Undo");
    h.app().runFor(BlockMotion::SpinSeconds * 2);
    EXPECT_EQ(player.session.userMoves, 2);
    EXPECT_LT(degreesBetween(picture.transform().rotation(), home()), 0.01f);
}

TEST(Undo, RelightsTheStarsAndCanBeUsedOncePerMove) {
    LevelScreenHarness h(0);  // par 3: an 8-move bar, star 3 out below 3 moves left
    ASSERT_TRUE(h.runUntilPlayable());
    h.zoomOut();
    GameController& gc = h.controller();
    LevelPlayer& player = h.player();
    EXPECT_FALSE(gc.view().undoButton->interactable);
    const glm::ivec2 cell = harmlessBlock(player);
    ASSERT_GE(cell.x, 0);
    PipeBlock& block = *player.grid.getGridElement(cell.x, cell.y).block;
    const auto before = block.mask();

    player.session.userMoves = 6;
    h.app().tap(h.blockOnScreen(cell.x, cell.y));
    h.app().step();
    ASSERT_EQ(player.session.userMoves, 7);
    EXPECT_FALSE(lit(gc.view().star2));
    EXPECT_TRUE(gc.view().undoButton->interactable);

    h.tapUi("HUD/Undo");
    EXPECT_EQ(player.session.userMoves, 6);
    EXPECT_EQ(block.mask(), before);
    EXPECT_TRUE(lit(gc.view().star2));
    EXPECT_FALSE(lit(gc.view().star3));
    EXPECT_FALSE(gc.view().undoButton->interactable);
    // Disabled shows as a solid grey face, not as a faded blue one.
    const engine::Color face = gc.view().undoButton->object().component<engine::Image>()->finalColor();
    EXPECT_EQ(face.a, 1.0f);
    EXPECT_NEAR(face.r, face.b, 0.05f);
    h.tapUi("HUD/Undo");
    EXPECT_EQ(player.session.userMoves, 6);
}

TEST(MoveNumbers, FollowTheMovesAndAChangeOfLanguage) {
    LevelScreenHarness h(0);  // par 3: three stars up to 5 moves
    ASSERT_TRUE(h.runUntilPlayable());
    h.zoomOut();
    const engine::Text& made = *findPath("HUD/Top Bar/Moves Made/Label")->component<engine::Text>();
    const engine::Text& most =
        *findPath("HUD/Top Bar/Three Star Moves/Number/Label")->component<engine::Text>();
    EXPECT_EQ(made.text, "Moves: 0");
    EXPECT_EQ(most.text, "\u2264 5");
    const glm::ivec2 cell = harmlessBlock(h.player());
    ASSERT_GE(cell.x, 0);
    h.app().tap(h.blockOnScreen(cell.x, cell.y));
    h.app().step();
    EXPECT_EQ(made.text, "Moves: 1");
    // Said at once, not at the next frame's look.
    Service::Instance()->ChangeLanguage("fr");
    EXPECT_EQ(made.text, "Coups\u00a0: 1");  // French keeps its colon off the word
    EXPECT_EQ(most.text, "\u2264 5");
    Service::Instance()->ChangeLanguage("en");
    EXPECT_EQ(made.text, "Moves: 1");
}

TEST(Gestures, APanSwallowsTheTapThatEndsIt) {
    LevelScreenHarness h(0);
    ASSERT_TRUE(h.runUntilPlayable());
    h.zoomOut();
    LevelPlayer& player = h.player();
    const glm::ivec2 cell = harmlessBlock(player);
    ASSERT_GE(cell.x, 0);
    const glm::vec2 at = h.blockOnScreen(cell.x, cell.y);
    const glm::vec3 cameraBefore = player.view().cameraGame->transform().position();

    h.app().drag(at + glm::vec2(0, -60), at, 6);  // 10 px a frame: a pan, released over the block
    EXPECT_TRUE(PinchZoomPan::lastFramePanned);
    EXPECT_NE(player.view().cameraGame->transform().position(), cameraBefore);
    EXPECT_EQ(player.view().cameraScenery->transform().position(),
              player.view().cameraGame->transform().position());
    h.app().step();
    EXPECT_FALSE(PinchZoomPan::lastFramePanned);
    EXPECT_EQ(player.session.userMoves, 0);

    h.app().tap(h.blockOnScreen(cell.x, cell.y));
    h.app().step();
    EXPECT_EQ(player.session.userMoves, 1);
}

TEST(Gestures, PinchingStopsAtOnePointFiveAndAtEight) {
    LevelScreenHarness h(0);
    ASSERT_TRUE(h.runUntilPlayable());
    h.app().runUntil([&] { return !engine::Tween::isTweening(h.player().object()); });
    h.pinch(100.0f, 900.0f);
    EXPECT_FLOAT_EQ(h.player().view().cameraGame->orthographicSize, 1.5f);
    EXPECT_FLOAT_EQ(h.player().view().cameraScenery->orthographicSize, 1.5f);
    h.pinch(900.0f, 100.0f);
    EXPECT_FLOAT_EQ(h.player().view().cameraGame->orthographicSize, 8.0f);
    EXPECT_FLOAT_EQ(h.player().view().cameraScenery->orthographicSize, 8.0f);
    // A pinch moves no block.
    EXPECT_EQ(h.player().session.userMoves, 0);
}

TEST(Gestures, SwipesNeedMoreThanAFifthOfTheShortSideAndAQuickFinger) {
    engine::HeadlessApp app({1080, 1920});
    auto& o = engine::SceneObject::create("Swipes");
    auto& swipes = o.addComponent<SwipeHandler>();
    std::vector<SwipeDirection> seen;
    swipes.OnSwipe.add([&](glm::vec3, float, SwipeDirection d) { seen.push_back(d); });
    app.step();
    struct Case {
        glm::vec2 delta;
        int steps;
        std::optional<SwipeDirection> expected;
    };
    // The short side is 1080, so a fifth is 216: a drag of exactly 216 is no swipe, while 220 is.
    // A drift of 10 px over 400 still counts as plain Left. The last case is long enough but
    // spread over 30 steps, which is too slow.
    const Case cases[] = {{{216, 0}, 4, std::nullopt},
                          {{220, 0}, 4, SwipeDirection::Right},
                          {{300, 300}, 4, SwipeDirection::UpRight},
                          {{0, 400}, 4, SwipeDirection::Up},
                          {{-400, -10}, 4, SwipeDirection::Left},
                          {{0, -400}, 30, std::nullopt}};
    for (const Case& c : cases) {
        seen.clear();
        const glm::vec2 from(540, 900);
        app.drag(from, from + c.delta, c.steps);
        // One more frame after the release, so a swipe reported late is still counted against the
        // case that caused it.
        app.step();
        if (c.expected) {
            // This must be an ASSERT: the next line reads `seen[0]`, which does not exist if no
            // swipe came.
            ASSERT_EQ(seen.size(), 1u) << c.delta.x << "," << c.delta.y;
            EXPECT_EQ(seen[0], *c.expected) << c.delta.x << "," << c.delta.y;
        } else {
            EXPECT_TRUE(seen.empty()) << c.delta.x << "," << c.delta.y;
        }
    }
}

TEST(Popups, RestartAsksFirstAndPlaysTheLevelAnew) {
    LevelScreenHarness h(1);
    // Before play starts the buttons do nothing.
    h.app().step(3);
    h.tapUi("HUD/Top Bar/Restart");
    EXPECT_EQ(engine::SceneObject::find("PopUp YesNo"), nullptr);

    ASSERT_TRUE(h.runUntilPlayable());
    // Kept only to compare addresses; it must not be followed once the level has been started
    // again.
    GameController* first = &h.controller();
    h.tapUi("HUD/Top Bar/Restart");
    ASSERT_NE(findPath("Popups/PopUp YesNo"), nullptr);
    EXPECT_EQ(findPath("Popups/PopUp YesNo/Card/Label")->component<engine::Text>()->text,
              "Do you want to start this level over?");
    h.tapUi("Popups/PopUp YesNo/Card/No");
    h.app().step();
    EXPECT_EQ(engine::SceneObject::find("PopUp YesNo"), nullptr);
    // No must not count as giving up. This also proves that the Fail found further down comes from
    // Yes.
    EXPECT_FALSE(hasProgression(h.analytics, engine::ProgressionStatus::Fail));

    h.tapUi("HUD/Top Bar/Restart");
    h.tapUi("Popups/PopUp YesNo/Card/Yes");
    EXPECT_TRUE(hasProgression(h.analytics, engine::ProgressionStatus::Fail));
    // The controller object may be missing for some frames during the restart, so the lookup is
    // checked for null before the comparison.
    ASSERT_TRUE(h.app().runUntil([&] {
        auto* o = engine::SceneObject::find(GameController::OBJECT_NAME);
        return o && o->component<GameController>() != first;
    }));
    // A restart keeps the level number, whereas quitting resets it to -1.
    EXPECT_EQ(h.state().currentPlayLevel, 1);
}

TEST(Popups, PauseSwitchesAreSavedAndQuitLeavesTheLevel) {
    LevelScreenHarness h(14);  // a rainy level: its ambient loop must stop on quit
    ASSERT_TRUE(h.runUntilPlayable());
    // Checked before quitting as well, so that its absence at the end means the loop was stopped
    // and not that it never ran.
    EXPECT_TRUE(SoundManager::instance().softLoops.count("ambient_rain"));
    // Escape pauses as the button does.
    engine::Input::queueKey(engine::Key::Escape, true);
    // Press and release each get a frame of their own, so the game sees the key go down and come
    // up again.
    h.app().step();
    engine::Input::queueKey(engine::Key::Escape, false);
    h.app().step();
    ASSERT_NE(findPath("Popups/PopUp Pause"), nullptr);
    EXPECT_TRUE(h.analytics.hasDesign("settings:pause:open"));
    EXPECT_TRUE(findPath("Popups/PopUp Pause/Card/Sound/Switch")->component<engine::Toggle>()->isOn());

    h.tapUi("Popups/PopUp Pause/Card/Sound/Switch");
    EXPECT_FALSE(h.state().soundActive);
    // Loads the state afresh, which shows that the switch was saved at once and not only changed
    // in memory.
    EXPECT_FALSE(PersistenceManager::instance().loadGameState().soundActive);
    EXPECT_FLOAT_EQ(SoundManager::instance().desiredVolumeSFX, 0.0f);
    EXPECT_TRUE(h.analytics.hasDesign("settings:pause:sfx:mute:True"));

    h.tapUi("Popups/PopUp Pause/Card/Continue");
    h.app().step();
    EXPECT_EQ(engine::SceneObject::find("PopUp Pause"), nullptr);
    EXPECT_TRUE(h.analytics.hasDesign("settings:pause:close:continue"));
    // The controls have to be back on here, or the Pause button pressed next would do nothing.
    EXPECT_TRUE(h.controller().uiEnabled);

    h.tapUi("HUD/Top Bar/Pause");
    h.tapUi("Popups/PopUp Pause/Card/Quit");
    // Leaving a level unfinished is reported as a Fail, just like a restart. Nothing earlier in
    // this test restarts or quits.
    EXPECT_TRUE(hasProgression(h.analytics, engine::ProgressionStatus::Fail));
    EXPECT_TRUE(h.analytics.hasDesign("settings:pause:close:quit"));
    EXPECT_EQ(h.state().currentPlayLevel, -1);
    EXPECT_FALSE(SoundManager::instance().softLoops.count("ambient_rain"));
    // This build has no main menu: leaving the level ends the run.
    EXPECT_TRUE(h.app().runUntil([&] { return h.app().app().quitting(); }, 600));
}

// Leaving while the level's closing plays (the game quit at Ctrl+Q, or a popup that was open at
// the win quit the level) threw the win away, and a quit that reached the end of the closing
// stored stars under a level number of -1.
TEST(Popups, AWinIsStoredWhateverEndsItsClosing) {
    struct Case {
        const char* way;
        std::function<void(LevelScreenHarness&)> leave;
    } cases[] = {
        {"the game quits",
         [](LevelScreenHarness& h) {
             engine::Input::queueKey(engine::Key::Ctrl, true);
             engine::Input::queueKey(engine::Key::Q, true);
             h.app().step();
             engine::Input::queueKey(engine::Key::Q, false);
             engine::Input::queueKey(engine::Key::Ctrl, false);
             h.app().step();
             h.tapUi("Popups/PopUp YesNo/Card/Yes");
             ASSERT_TRUE(h.app().app().quitting());
             h.app().app().run(0);  // the run's end, as the window's loop ends it
         }},
        {"the level is left", [](LevelScreenHarness& h) { h.controller().closeLevelPlayer(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        LevelScreenHarness h(0);
        ASSERT_TRUE(h.runUntilPlayable());
        auto& autoplay = engine::SceneObject::create("Autoplay");
        autoplay.addComponent<LevelAutoplay>();
        ASSERT_TRUE(h.app().runUntil([&] { return h.player().won(); }, 20000));
        engine::SceneObject::destroy(autoplay);
        h.app().step();
        // No pause in the closing: Escape opens nothing.
        engine::Input::queueKey(engine::Key::Escape, true);
        h.app().step();
        engine::Input::queueKey(engine::Key::Escape, false);
        h.app().step();
        EXPECT_EQ(findPath("Popups/PopUp Pause"), nullptr);
        const int moves = h.player().session.userMoves;
        c.leave(h);
        h.app().runFor(8.0);  // the closing, had it gone on, would have ended by now
        EXPECT_EQ(h.state().getLevelStars("_0"), GameController::rating(h.player().expectedMoves, moves));
        EXPECT_GT(h.state().GetLevelScore("_0"), 0);
        EXPECT_TRUE(hasProgression(h.analytics, engine::ProgressionStatus::Complete));
        const auto saved =
            GameStateJson::read(engine::Preferences::getString(PersistenceManager::GAME_STATE_ID));
        ASSERT_TRUE(saved.state);
        EXPECT_EQ(saved.state->s_levelStars.value_or(""),
                  "_0:" + std::to_string(h.state().getLevelStars("_0")));
        EXPECT_FALSE(h.controller().resultShown());
    }
}

TEST(Loader, TheSpinnerTurnsForAsLongAsTheLoaderShows) {
    LevelScreenHarness h(9);
    GameController& gc = h.controller();
    engine::SceneObject& spinner = gc.view().loader->child(0);
    // The level is ready before the loader's two seconds are up: the loader still shows then.
    ASSERT_TRUE(h.app().runUntil([&] { return gc.loaderFinished; }));
    int turningFrames = 0, shownFrames = 0;
    while (gc.view().loader->activeSelf() && shownFrames < 600) {
        const glm::quat before = spinner.transform().localRotation();
        h.app().step();
        ++shownFrames;
        if (spinner.transform().localRotation() != before) ++turningFrames;
    }
    EXPECT_GT(shownFrames, 1);
    // The frame that hides the loader need not turn it.
    EXPECT_GE(turningFrames, shownFrames - 1);
}

// The level tests run without the game's vocabulary; the ones that leave the scene through its
// curtain need the scene fade's length.
struct SceneFade {
    SceneFade() { engine::Motion::vocabulary().sceneFade = 0.35f; }
    ~SceneFade() { engine::Motion::vocabulary() = {}; }
};

TEST(Loader, TheBoardFadesInAsTheLoaderGoesAndOutWhenLeft) {
    const SceneFade fade;
    LevelScreenHarness h(9);
    GameController& gc = h.controller();
    engine::Image& curtain = *findPath("Scene Curtain")->component<engine::Image>();
    EXPECT_EQ(curtain.color.a, 0.0f);  // it waits clear behind the loader
    ASSERT_TRUE(h.app().runUntil([&] { return !gc.view().loader->activeSelf(); }));
    // The first frame without the loader is covered, and the opening's presses go through.
    EXPECT_GT(curtain.color.a, 0.5f);
    EXPECT_FALSE(curtain.raycastTarget);
    h.app().runFor(0.5);
    EXPECT_EQ(curtain.color.a, 0.0f);

    gc.closeLevelPlayer();
    h.app().step();
    h.app().step();
    // The board fades out before the loader covers it; the curtain takes the presses meanwhile.
    EXPECT_FALSE(gc.view().loader->activeSelf());
    EXPECT_GT(curtain.color.a, 0.0f);
    EXPECT_LT(curtain.color.a, 1.0f);
    EXPECT_TRUE(curtain.raycastTarget);
    ASSERT_TRUE(h.app().runUntil([&] { return gc.view().loader->activeSelf(); }, 60));
    EXPECT_EQ(curtain.color.a, 1.0f);
}

// On its way out (quit from the pause, or a restart said yes to) the level takes no more input
// while its curtain falls and its loader shows: Escape opened a pause over the loader. Nothing is
// in play any more, so Ctrl+Q quits without asking. The board fades out as it was, the spare
// strip's label on it.
TEST(Loader, TheLevelTakesNoInputOnItsWayOut) {
    const SceneFade fade;
    struct Case {
        const char* way;
        const char* button;
        const char* answer;
    } cases[] = {
        {"quit", "HUD/Top Bar/Pause", "Popups/PopUp Pause/Card/Quit"},
        {"restart", "HUD/Top Bar/Restart", "Popups/PopUp YesNo/Card/Yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        LevelScreenHarness h(2);  // a swap level: its strip has a label
        ASSERT_TRUE(h.runUntilPlayable());
        h.app().runFor(3.0);  // the opening's easing done
        const engine::SceneObject& label = *findPath("Board Labels/Strip Label");
        ASSERT_TRUE(label.activeInHierarchy());
        h.tapUi(c.button);
        h.tapUi(c.answer);
        h.app().step();
        ASSERT_EQ(h.controller().view().topLevelPopupContainer->childCount(), 0u);
        EXPECT_TRUE(label.activeInHierarchy());
        engine::Input::queueKey(engine::Key::Escape, true);
        h.app().step();
        engine::Input::queueKey(engine::Key::Escape, false);
        h.app().step();
        EXPECT_EQ(h.controller().view().topLevelPopupContainer->childCount(), 0u);
        EXPECT_FALSE(h.controller().uiEnabled);
        engine::Input::queueKey(engine::Key::Ctrl, true);
        engine::Input::queueKey(engine::Key::Q, true);
        h.app().step();
        engine::Input::queueKey(engine::Key::Q, false);
        engine::Input::queueKey(engine::Key::Ctrl, false);
        EXPECT_TRUE(h.app().app().quitting());
        EXPECT_EQ(h.controller().view().topLevelPopupContainer->childCount(), 0u);
    }
}

TEST(ResultPage, ButtonsReplayOrLeave) {
    struct Case {
        const char* button;
        bool replays;
        int sectionAfter;
    };
    // Every button leaves once the board has faded out.
    const SceneFade fade;
    for (Case c : {Case{"Replay", true, 1}, Case{"Next", false, 1}, Case{"Close", false, -1}}) {
        LevelOptions options;
        options.prepare = [](GameState& gs) { gs.menuOpenDirectSection = 1; };
        LevelScreenHarness h(12, options);
        ASSERT_TRUE(h.runUntilPlayable()) << c.button;
        ASSERT_TRUE(h.autoplay()) << c.button;
        GameController* first = &h.controller();
        h.tapUi("Result/Card/Step 1/Continue");
        h.tapUi(std::string("Result/Card/Step 2/") + c.button);
        EXPECT_EQ(h.state().menuOpenDirectSection, c.sectionAfter) << c.button;
        if (c.replays) {
            ASSERT_TRUE(h.app().runUntil([&] {
                auto* o = engine::SceneObject::find(GameController::OBJECT_NAME);
                return o && o->component<GameController>() != first;
            })) << c.button;
            EXPECT_EQ(h.state().currentPlayLevel, 12);
        } else {
            EXPECT_EQ(h.state().currentPlayLevel, -1) << c.button;
            EXPECT_TRUE(h.app().runUntil([&] { return h.app().app().quitting(); }, 600)) << c.button;
        }
    }
}

// A rainy level whose file is broken: the weather had started before the file failed, and the
// rain went on looping (for a day) over the menu.
TEST(LoadFailure, ABrokenRainyLevelStopsItsRain) {
    // The shipped assets, but for the level file, which is not one.
    const ferlow::testing::TempFolder assets("ferlow-broken-level");
    const std::filesystem::path shipped = engine::Resources::root();
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        if (entry.path().filename() != "Levels")
            std::filesystem::create_directory_symlink(entry.path(), assets.path() / entry.path().filename());
    std::filesystem::create_directory(assets.path() / "Levels");
    for (const auto& entry : std::filesystem::directory_iterator(shipped / "Levels"))
        std::filesystem::create_symlink(entry.path(), assets.path() / "Levels" / entry.path().filename());
    const auto broken = assets.path() / "Levels" / "Efficienza_Energetica_3.lvl";
    std::filesystem::remove(broken);
    std::ofstream(broken) << "not a level\n";
    engine::Resources::setRoot(assets.path());
    {
        LevelScreenHarness h(14);  // Efficienza 3: rain
        h.allowError("Efficienza_Energetica_3");
        ASSERT_TRUE(h.app().runUntil([] { return findPath("Popups/PopUp OK") != nullptr; }, 300));
        EXPECT_EQ(SoundManager::instance().softLoops.count("ambient_rain"), 1u);  // it did start
        h.tapUi("Popups/PopUp OK/Card/OK");
        EXPECT_EQ(SoundManager::instance().softLoops.count("ambient_rain"), 0u);
        EXPECT_TRUE(h.app().runUntil([&] { return h.app().app().quitting(); }, 600));
    }
    engine::Resources::setRoot(shipped);
}

TEST(LoadFailure, AMessageThenBackToTheMenu) {
    // A level number outside the catalogue has no file, type or scenery.
    LevelScreenHarness h(50);
    h.allowError("Level 50 has no playable entry");
    ASSERT_TRUE(h.app().runUntil([] { return findPath("Popups/PopUp OK") != nullptr; }, 300));
    EXPECT_TRUE(h.controller().loadFailed());
    EXPECT_EQ(findPath("Popups/PopUp OK/Card/Label")->component<engine::Text>()->text,
              Service::Instance()->GetText("level_load_error"));
    // The loader goes after its two seconds; the message stays until it is answered.
    h.app().runFor(2.5);
    EXPECT_FALSE(h.controller().view().loader->activeSelf());
    h.tapUi("Popups/PopUp OK/Card/OK");
    EXPECT_EQ(h.state().currentPlayLevel, -1);
    EXPECT_TRUE(h.app().runUntil([&] { return h.app().app().quitting(); }, 600));
}
