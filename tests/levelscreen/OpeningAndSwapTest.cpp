// The opening's camera fit and the swap input on the real level scene: the fit's smallest size
// and margin, the size kept for the closing, both cameras alike; pressing, dropping and dragging
// blocks in a swap level.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelScreenHarness.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/tween/Tween.hpp"
#include "game/level/BlockMotion.hpp"
#include "game/level/BlockSwapper.hpp"
#include "game/level/LevelBlocks.hpp"
#include "game/level/LevelPlayerScene.hpp"
#include "game/level/PinchZoomPan.hpp"
#include "game/level/PipeBlock.hpp"

using namespace ferlow;
using namespace ferlow::testing;

namespace {

bool boxInside(const engine::Camera& camera, const engine::Bounds& box, float margin) {
    auto inside = [&](glm::vec3 world) {
        const glm::vec3 v = camera.worldToViewportPoint(world);
        return v.x >= margin && v.x <= 1 - margin && v.y >= margin && v.y <= 1 - margin;
    };
    return inside(box.min()) && inside(box.max());
}

// Whether the camera at this size frames the box with the margin (the camera is left as it was).
bool framesAt(engine::Camera& camera, float size, const engine::Bounds& box, float margin) {
    const float kept = camera.orthographicSize;
    camera.orthographicSize = size;
    const bool fits = boxInside(camera, box, margin);
    camera.orthographicSize = kept;
    return fits;
}

engine::Bounds boxOf(SequencedLevelPlayer& player) {
    return player.view().boundingbox->component<engine::Renderer>()->bounds();
}

}  // namespace

TEST(OpeningCamera, FitsTheBoardInTenthsWithATenthFreeAndKeepsTheSizeForTheClosing) {
    for (int level : {0, 8, 23}) {  // boards of different sizes and kinds
        SCOPED_TRACE(level);
        LevelScreenHarness h(level);
        ASSERT_TRUE(h.runUntilPlayable());
        SequencedLevelPlayer& p = h.player();
        h.app().step();  // the view the dialogues framed comes back as play starts
        h.app().runUntil([&] { return !engine::Tween::isTweening(p.object()); });
        const engine::Bounds box = boxOf(p);
        const float fitted = p.saveOrthosize;

        // The smallest size in steps of 0.1 from 1.1 at which a tenth of the view stays free.
        EXPECT_GE(fitted, 1.1f - 1e-4f);
        EXPECT_NEAR(fitted * 10, std::round(fitted * 10), 1e-3);
        EXPECT_TRUE(framesAt(*p.view().cameraGame, fitted, box, 0.1f));
        if (fitted > 1.15f) {
            EXPECT_FALSE(framesAt(*p.view().cameraGame, fitted - 0.1f, box, 0.1f));
        }
        EXPECT_EQ(p.savePosition, p.view().cameraGame->transform().position());

        // After the opening zoom both cameras show the play size; the fitted size is kept.
        EXPECT_FLOAT_EQ(p.view().cameraGame->orthographicSize, p.playOrthosize);
        EXPECT_FLOAT_EQ(p.view().cameraScenery->orthographicSize, p.playOrthosize);
        EXPECT_GE(p.playOrthosize, SequencedLevelPlayer::PLAY_ORTHO_SIZE);
        EXPECT_TRUE(boxInside(*p.view().cameraGame, box, 0.0f)) << "the play view shows the whole board";
        EXPECT_FLOAT_EQ(p.saveOrthosize, fitted);
    }
}

// A window narrowed mid-level (1080x1920 to 700x1920): the fits made for the first shape left a
// seven-column board running off both sides of the closing's view (x -0.115 to 1.115).
TEST(OpeningCamera, AResizedScreenIsFittedAgainInPlayAndInTheClosing) {
    LevelScreenHarness h(100);  // seven columns
    ASSERT_TRUE(h.runUntilPlayable());
    SequencedLevelPlayer& p = h.player();
    ASSERT_EQ(p.grid.getGridWidth(), 7);
    h.app().runUntil([&] { return !engine::Tween::isTweening(p.object()); });
    ASSERT_TRUE(boxInside(*p.view().cameraGame, boxOf(p), 0.0f));

    h.app().platform().setScreenSize({700, 1920});
    h.app().step(2);
    EXPECT_TRUE(boxInside(*p.view().cameraGame, boxOf(p), 0.0f)) << "in play";
    EXPECT_FLOAT_EQ(p.view().cameraScenery->orthographicSize, p.view().cameraGame->orthographicSize);

    auto& autoplay = engine::SceneObject::create("Autoplay");
    autoplay.addComponent<LevelAutoplay>();
    ASSERT_TRUE(h.app().runUntil([&] { return p.won(); }, 20000));
    engine::SceneObject::destroy(autoplay);
    h.app().runFor(1.5);  // the camera's way back to the whole grid
    EXPECT_TRUE(boxInside(*p.view().cameraGame, boxOf(p), SequencedLevelPlayer::FIT_MARGIN - 1e-3f))
        << "in the closing";

    h.app().platform().setScreenSize({1080, 1920});  // and back, in the closing
    h.app().step(2);
    EXPECT_FLOAT_EQ(p.view().cameraGame->orthographicSize, p.saveOrthosize);
    EXPECT_TRUE(
        framesAt(*p.view().cameraGame, p.saveOrthosize, boxOf(p), SequencedLevelPlayer::FIT_MARGIN - 1e-3f));
    EXPECT_FALSE(
        framesAt(*p.view().cameraGame, p.saveOrthosize - 0.1f, boxOf(p), SequencedLevelPlayer::FIT_MARGIN))
        << "the snug fit, not the narrow screen's";
    h.app().platform().setScreenSize({1080, 1920});
}

TEST(OpeningCamera, ABoxThatFitsAtOnceGetsOnePointOneOnBothCameras) {
    LevelScreenHarness h(0);
    ASSERT_TRUE(h.runUntilPlayable());
    h.app().step();  // the view the dialogues framed comes back as play starts
    SequencedLevelPlayer& p = h.player();
    engine::Transform& box = p.view().boundingbox->transform();
    box.setLocalScale(box.localScale() * 0.01f);
    EXPECT_FLOAT_EQ(p.adjustCameraSize(*p.view().boundingbox->component<engine::Renderer>(), 0.1f), 1.1f);
    EXPECT_FLOAT_EQ(p.view().cameraGame->orthographicSize, 1.1f);
    EXPECT_FLOAT_EQ(p.view().cameraScenery->orthographicSize, 1.1f);
}

class SwapInput : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<LevelScreenHarness>(2);  // a swap level with a strip of two blocks
        ASSERT_TRUE(h->runUntilPlayable());
        h->zoomOut();
        ASSERT_EQ(player().gameType, GameType::SWAPPER);
        ASSERT_GE(player().grid.getStripWidth(), 1);
    }
    SequencedLevelPlayer& player() { return h->player(); }
    engine::SceneObject& blockAt(int x, int y) { return player().grid.getGridElement(x, y).block->object(); }
    glm::vec2 cell(int x, int y) { return h->blockOnScreen(x, y); }
    glm::vec2 stripSlot(int i) { return *LevelAutoplay::screenPositionOf(player(), {true, i, 0}); }
    // A movable grid block.
    glm::ivec2 movable() {
        for (int y = 0; y < player().grid.getGridHeight(); ++y)
            for (int x = 0; x < player().grid.getGridWidth(); ++x)
                if (connectors::isMovable(player().grid.getGridElement(x, y).type)) return {x, y};
        return {-1, -1};
    }
    void press(glm::vec2 at) { h->press(at); }
    void moveTo(glm::vec2 at) { h->moveFingerTo(at); }
    void release(glm::vec2 at) { h->release(at); }

    // Long enough for a moved picture to come to rest.
    void settle() { h->app().runFor(BlockMotion::GlideSeconds + 0.05f); }

    std::unique_ptr<LevelScreenHarness> h;
};

TEST_F(SwapInput, PressAndReleaseInPlaceCountsNothingAndPutsTheModelBack) {
    const glm::ivec2 c = movable();
    ASSERT_GE(c.x, 0);
    engine::SceneObject& block = blockAt(c.x, c.y);
    const glm::vec3 model = block.child(0).transform().localPosition();
    const glm::vec3 where = block.transform().position();
    press(cell(c.x, c.y));
    EXPECT_FALSE(block.component<engine::BoxCollider>()->enabled()) << "the pick at release sees beneath it";
    release(cell(c.x, c.y));
    EXPECT_EQ(player().session.userMoves, 0);
    settle();
    EXPECT_EQ(block.child(0).transform().localPosition(), model);
    EXPECT_EQ(block.transform().position(), where);
    EXPECT_TRUE(block.component<engine::BoxCollider>()->enabled());
    EXPECT_EQ(&player().grid.getGridElement(c.x, c.y).block->object(), &block);
}

TEST_F(SwapInput, ADropOnNothingGoesBackAndTheGestureHoldEnds) {
    const glm::ivec2 c = movable();
    ASSERT_GE(c.x, 0);
    engine::SceneObject& block = blockAt(c.x, c.y);
    auto* gestures = h->controller().object().component<PinchZoomPan>();
    ASSERT_TRUE(gestures->enabled());
    const glm::vec3 model = block.child(0).transform().localPosition();
    const glm::vec3 camera = player().view().cameraGame->transform().position();

    press(cell(c.x, c.y));
    // While a block is held, the camera does not pan under the finger.
    EXPECT_FALSE(gestures->enabled());
    for (int i = 1; i <= 10; ++i) moveTo(cell(c.x, c.y) + glm::vec2(0, 60.0f * static_cast<float>(i)));
    EXPECT_NE(block.child(0).transform().localPosition(), model) << "the model follows the finger";
    EXPECT_EQ(player().view().cameraGame->transform().position(), camera);
    const glm::vec2 nowhere(1070, 1910);  // a screen corner, far from the board
    moveTo(nowhere);
    release(nowhere);
    EXPECT_TRUE(gestures->enabled());
    EXPECT_EQ(player().session.userMoves, 0);
    // It goes back softly: on its way for a moment, then home exactly.
    EXPECT_GT(glm::distance(block.child(0).transform().localPosition(), model), 0.5f);
    settle();
    EXPECT_EQ(block.child(0).transform().localPosition(), model);
    EXPECT_EQ(&player().grid.getGridElement(c.x, c.y).block->object(), &block);
}

// Escape with the mouse button held over a carried block: the pause popup came over the drag and
// the release under it still exchanged the blocks (and could win the level behind the popup).
TEST_F(SwapInput, APopupOverADragPutsTheBlockBackAndTheReleaseExchangesNothing) {
    const glm::ivec2 c = movable();
    ASSERT_GE(c.x, 0);
    engine::SceneObject& onGrid = blockAt(c.x, c.y);
    engine::SceneObject& spare = player().grid.getStripElement(0).block->object();
    const glm::vec3 rest = spare.child(0).transform().localPosition();
    press(stripSlot(0));
    for (int i = 1; i <= 8; ++i) moveTo(glm::mix(stripSlot(0), cell(c.x, c.y), static_cast<float>(i) / 8.0f));
    engine::Input::queueKey(engine::Key::Escape, true);
    h->app().step();
    engine::Input::queueKey(engine::Key::Escape, false);
    h->app().step();
    ASSERT_NE(findPath("Popups/PopUp Pause"), nullptr);
    release(cell(c.x, c.y));
    EXPECT_EQ(player().session.userMoves, 0);
    EXPECT_EQ(&player().grid.getGridElement(c.x, c.y).block->object(), &onGrid);
    EXPECT_EQ(&player().grid.getStripElement(0).block->object(), &spare);
    settle();
    EXPECT_EQ(spare.child(0).transform().localPosition(), rest);
    EXPECT_TRUE(spare.component<engine::BoxCollider>()->enabled());
    // Play goes on once the popup is closed.
    h->tapUi("Popups/PopUp Pause/Card/Continue");
    h->app().step(2);
    h->app().drag(stripSlot(0), cell(c.x, c.y), 8);
    EXPECT_EQ(player().session.userMoves, 1);
}

TEST_F(SwapInput, AStripBlockDroppedOnTheGridSwapsWithItAndCountsOneMove) {
    const glm::ivec2 c = movable();
    ASSERT_GE(c.x, 0);
    engine::SceneObject& onGrid = blockAt(c.x, c.y);
    engine::SceneObject& spare = player().grid.getStripElement(0).block->object();
    const glm::vec3 gridPlace = onGrid.transform().position(), stripPlace = spare.transform().position();
    h->app().drag(stripSlot(0), cell(c.x, c.y), 8);
    EXPECT_EQ(player().session.userMoves, 1);
    EXPECT_EQ(&player().grid.getGridElement(c.x, c.y).block->object(), &spare);
    EXPECT_EQ(&player().grid.getStripElement(0).block->object(), &onGrid);
    EXPECT_LT(glm::distance(spare.transform().position(), gridPlace), 1e-4f);
    EXPECT_LT(glm::distance(onGrid.transform().position(), stripPlace), 1e-4f);
}

TEST_F(SwapInput, ACarriedBlockRisesOverTheWorldWithAShadowAndFramesWhereItWouldLand) {
    const glm::ivec2 c = movable();
    ASSERT_GE(c.x, 0);
    engine::SceneObject& target = blockAt(c.x, c.y);
    engine::SceneObject& spare = player().grid.getStripElement(0).block->object();
    engine::SceneObject& model = spare.child(0);
    const int layer = model.layer();
    const glm::vec3 rest = model.transform().localPosition();
    press(stripSlot(0));
    for (int i = 1; i <= 8; ++i) moveTo(glm::mix(stripSlot(0), cell(c.x, c.y), static_cast<float>(i) / 8.0f));

    // Only a camera that draws after every other one, on a cleared depth, sees the carried model.
    EXPECT_EQ(model.layer(), LevelPlayerScene::CarriedLayer);
    const engine::Camera* carried = nullptr;
    for (const engine::Camera* cam : engine::Camera::allCameras())
        if (cam->drawsLayer(LevelPlayerScene::CarriedLayer)) {
            EXPECT_EQ(carried, nullptr) << "two cameras draw the carried model";
            carried = cam;
        }
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried, engine::Camera::allCameras().back());
    EXPECT_EQ(carried->clearFlags, engine::CameraClear::DepthOnly);

    // Raised off the board (the block frame's -z is up), its shadow on the tile tops where the
    // finger points, within half a cell of the middle of the block it would land on.
    const engine::Transform& frame = spare.transform();
    EXPECT_LT(frame.inverseTransformPoint(model.transform().position()).z, rest.z - 0.3f);
    engine::SceneObject* shadow = engine::SceneObject::find("Carried Block Shadow");
    ASSERT_TRUE(shadow && shadow->activeInHierarchy());
    EXPECT_NEAR(frame.inverseTransformPoint(shadow->transform().position()).z, -LevelBlocks::kTileTop, 0.05f);
    const glm::vec3 onScreen = engine::Camera::main()->worldToScreenPoint(shadow->transform().position());
    const float cellPixels = std::abs(cell(1, 0).x - cell(0, 0).x);
    EXPECT_LT(glm::distance(glm::vec2(onScreen), cell(c.x, c.y)), cellPixels / 2);

    // The block it would land on is framed; over nothing, no frame.
    auto lit = [&]() -> const engine::SceneObject* {
        const engine::SceneObject& board = *target.parent();
        for (size_t i = 0; i < board.childCount(); ++i)
            if (board.child(i).name() == "Board Cursor" && board.child(i).activeInHierarchy())
                return &board.child(i);
        return nullptr;
    };
    ASSERT_TRUE(lit());
    EXPECT_EQ(lit()->parent(), target.parent());
    EXPECT_NEAR(lit()->transform().localPosition().x, target.transform().localPosition().x, 1e-4f);
    EXPECT_NEAR(lit()->transform().localPosition().y, target.transform().localPosition().y, 1e-4f);
    const glm::vec2 nowhere(1070, 1910);
    moveTo(nowhere);
    EXPECT_FALSE(lit());

    release(nowhere);
    EXPECT_EQ(model.layer(), layer);
    EXPECT_FALSE(shadow->activeInHierarchy());
    EXPECT_FALSE(carried->isActiveAndEnabled());
}

TEST_F(SwapInput, ExchangedPicturesGlideIntoTheirNewCells) {
    const glm::ivec2 c = movable();
    ASSERT_GE(c.x, 0);
    engine::SceneObject& onGrid = blockAt(c.x, c.y);
    const glm::vec3 rest = onGrid.child(0).transform().localPosition();
    h->app().drag(stripSlot(0), cell(c.x, c.y), 8);
    ASSERT_EQ(player().session.userMoves, 1);
    // The grid block went to the strip at once; its picture is still on its way from the cell.
    EXPECT_GT(glm::distance(onGrid.child(0).transform().localPosition(), rest), 0.5f);
    settle();
    EXPECT_EQ(onGrid.child(0).transform().localPosition(), rest);
}

TEST(CarriedBlock, LeavesTheTileItWouldLandOnInSightOnEveryBoardSize) {
    // Every swap level: boards of four to seven rows, of both worlds.
    for (int level : {2, 5, 8, 11, 14, 17, 20, 23, 101, 201}) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelScreenHarness h(level);
        ASSERT_TRUE(h.runUntilPlayable());
        h.app().runUntil([&] { return !engine::Tween::isTweening(h.player().object()); });
        const Grid& grid = h.player().grid;
        ASSERT_GE(grid.getStripWidth(), 1);
        // A movable block in the middle row, under the spare block carried from the strip.
        const int y = grid.getGridHeight() / 2;
        int x = 0;
        while (x < grid.getGridWidth() && !connectors::isMovable(grid.getGridElement(x, y).type)) ++x;
        ASSERT_LT(x, grid.getGridWidth());
        const glm::vec2 from = *LevelAutoplay::screenPositionOf(h.player(), {true, 0, 0}),
                        to = h.blockOnScreen(x, y);
        h.drag(from, to, 8);
        h.app().runFor(0.5);  // risen all the way

        // On screen (y up), the carried block's lowest point stays above the landing tile's top.
        engine::Camera& cam = *h.player().view().cameraGame;
        auto span = [&](const engine::SceneObject& o) {
            glm::vec2 s(1e9f, -1e9f);
            for (const engine::Renderer* r : o.componentsInChildren<engine::Renderer>()) {
                const engine::Bounds b = r->bounds();
                for (int i = 0; i < 8; ++i) {
                    const glm::vec3 c((i & 1) ? b.max().x : b.min().x, (i & 2) ? b.max().y : b.min().y,
                                      (i & 4) ? b.max().z : b.min().z);
                    const float sy = cam.worldToScreenPoint(c).y;
                    s = {std::min(s.x, sy), std::max(s.y, sy)};
                }
            }
            return s;
        };
        const glm::vec2 carried = span(grid.getStripElement(0).block->object());
        const glm::vec2 landing = span(grid.getGridElement(x, y).block->object());
        EXPECT_GE(carried.x, landing.y) << "the carried block hides " << landing.y - carried.x
                                        << " px of the tile's " << landing.y - landing.x;
        h.release(to);
    }
}
