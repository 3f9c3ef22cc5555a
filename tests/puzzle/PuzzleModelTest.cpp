// Block shapes and turns, and the grid's exchanges and placement.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/level/LevelBlocks.hpp"
#include "game/puzzle/DebugSwitch.hpp"
#include "game/puzzle/SolutionSearch.hpp"
#include "tests/puzzle/PuzzleFixture.hpp"

namespace ferlow {
namespace {
using namespace connectors;
using testing::PuzzleFixture;

// Pins the sides each type opens before any turn, which the other expected masks here are worked
// out from, and which types the player may move.
TEST(Connectors, ShapesAtZeroAndWhoMoves) {
    struct Row {
        ElementType type;
        Mask open;
        bool movable;
    };
    const Row table[] = {
        {ElementType::STRAIGHT, UpBit | DownBit, true},
        {ElementType::CURVE, UpBit | RightBit, true},
        {ElementType::T_JUNCTION, LeftBit | UpBit | RightBit, true},
        {ElementType::CROSS, All, true},
        {ElementType::START, RightBit, false},
        {ElementType::END, LeftBit, false},
        {ElementType::VOID, 0, false},
        {ElementType::BLOCK, 0, false},
    };
    for (const auto& r : table) {
        EXPECT_EQ(shapeAtZero(r.type), r.open) << elementTypeName(r.type);
        EXPECT_EQ(isMovable(r.type), r.movable) << elementTypeName(r.type);
    }
}

TEST(Connectors, TurnsAndTheirInverse) {
    // The 16 values are every combination of the four side bits, so the turn rules are checked
    // exhaustively. A count of -1 must mean one left turn.
    for (int m = 0; m < 16; ++m) {
        const auto mask = static_cast<Mask>(m);
        EXPECT_EQ(rotateLeft(rotateRight(mask)), mask);
        EXPECT_EQ(rotateRightTimes(mask, 4), mask);
        EXPECT_EQ(rotateRightTimes(mask, -1), rotateLeft(mask));
    }
    // A right turn: the old right side becomes the top, the top becomes the left.
    EXPECT_EQ(rotateRight(RightBit), UpBit);
    // These two checks fix the direction. The loop above would pass just as well if left and right
    // turns were exchanged.
    EXPECT_EQ(rotateRight(UpBit), LeftBit);
}

class PipeBlockTest : public PuzzleFixture {
protected:
    // Prototypes are indexed by the numeric value of their ElementType, so their order must follow
    // the enum. The new block hangs under the level object, and its turn count starts at 0.
    PipeBlock& makeBlock(ElementType type) {
        Element proto = player->view().prototypes[static_cast<size_t>(type)];
        return *proto.createInstance(*level, 0, 0).block;
    }
};

TEST_F(PipeBlockTest, CurveTurnsEachWay) {
    PipeBlock& right = makeBlock(ElementType::CURVE);
    right.rotateRight();
    // From up and right: the right side goes to the top and the top goes to the left.
    EXPECT_EQ(right.mask(), UpBit | LeftBit);
    EXPECT_EQ(right.currentOrientation, PipeOrientation::_90);
    // A second, unturned block, so that the left turn is counted from 0 and ends at -1.
    PipeBlock& left = makeBlock(ElementType::CURVE);
    left.rotateLeft();
    EXPECT_EQ(left.mask(), RightBit | DownBit);
    EXPECT_EQ(static_cast<int>(left.currentOrientation), -1);
}

TEST_F(PipeBlockTest, PictureTurnsWithTheConnectors) {
    PipeBlock& b = makeBlock(ElementType::T_JUNCTION);
    // Kept to compare with the rotation after a full circle.
    const glm::quat start = b.transform().localRotation();
    b.rotateRight();
    // The arm drawn to the right now points up the grid, as the connectors say.
    EXPECT_TRUE(glm::all(
        glm::epsilonEqual(b.transform().localRotation() * glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), 1e-5f)));
    // With the turn above this makes four: the sides are back where they began, but the count
    // reads 4, not 0.
    for (int i = 0; i < 3; ++i) b.rotateRight();
    EXPECT_EQ(b.mask(), shapeAtZero(ElementType::T_JUNCTION));
    EXPECT_EQ(static_cast<int>(b.currentOrientation), 4);
    // A quaternion and its negative describe the same rotation, and a full circle may end on the
    // negative one (half of 360 degrees has cosine -1). Hence the absolute value of the dot
    // product, which is 1 for equal rotations.
    EXPECT_NEAR(std::abs(glm::dot(b.transform().localRotation(), start)), 1.0f, 1e-5f);
    b.rotateLeft();
    b.rotateRight();
    EXPECT_EQ(b.mask(), shapeAtZero(ElementType::T_JUNCTION));
    EXPECT_EQ(static_cast<int>(b.currentOrientation), 4);
}

// Only the remainder by 4 decides sides and picture, while the count keeps the whole number: 5
// turns look like 1 but are stored as 5.
TEST_F(PipeBlockTest, ManyTurnsAtOnce) {
    PipeBlock& five = makeBlock(ElementType::CURVE);
    five.turnRight(5);
    PipeBlock& one = makeBlock(ElementType::CURVE);
    one.rotateRight();
    EXPECT_EQ(five.mask(), one.mask());
    EXPECT_EQ(static_cast<int>(five.currentOrientation), 5);
    EXPECT_NEAR(std::abs(glm::dot(five.transform().localRotation(), one.transform().localRotation())), 1.0f,
                1e-5f);
    PipeBlock& huge = makeBlock(ElementType::STRAIGHT);
    // 2147483647 is 4 * 536870911 + 3, and three quarter turns lay the upright straight on its
    // side.
    huge.turnRight(2147483647);  // three turns' worth, at once
    EXPECT_EQ(huge.mask(), LeftBit | RightBit);
}

TEST_F(PipeBlockTest, TurnsAreLoggedWithTheDebugSwitch) {
    PipeBlock& b = makeBlock(ElementType::CURVE);
    // Capturing starts after the block is made, so only lines logged by the turns can appear.
    engine::LogCapture capture;
    b.rotateRight();
    EXPECT_TRUE(capture.lines().empty());
    Constants::debugEnabled = true;
    b.rotateLeft();
    // The switch is shared by the whole process, so it goes off again before the checks and does
    // not reach other tests.
    Constants::debugEnabled = false;
    // The four flags read up, right, down, left. After the silent right turn the curve opens up
    // and left (first and last true); the left turn brings back up and right (first two true).
    EXPECT_TRUE(capture.contains("rotateLeft Before: [_90] [True,False,False,True]"));
    EXPECT_TRUE(capture.contains("rotateLeft After: [_0] [True,True,False,False]"));
}

TEST_F(PipeBlockTest, PrototypesCarryTheShapeAndOnlyMovableBlocksCanBeHit) {
    for (const LevelKind* kind : LevelKind::all()) {
        for (const Element& proto : LevelBlocks::prototypes(kind->id, 0)) {
            SCOPED_TRACE(std::string(kind->name) + " " + elementTypeName(proto.type));
            Element cell = proto.createInstance(*level, 0, 0);
            // ASSERT, since the next line dereferences the block.
            ASSERT_TRUE(cell.block);
            EXPECT_EQ(cell.block->mask(), shapeAtZero(proto.type));
            EXPECT_EQ(cell.type, proto.type);
            EXPECT_GE(cell.sceneobject->childCount(), 1u);  // the picture comes first
            // Comparing the two booleans fails both ways: for a movable block without a collider
            // and for a fixed block with one.
            EXPECT_EQ(cell.sceneobject->component<engine::BoxCollider>() != nullptr, isMovable(proto.type));
        }
    }
}

TEST_F(PipeBlockTest, TheCollisionVolumeCoversAnyPicture) {
    // A look whose tiles stand a whole unit above the block's origin.
    auto tall = [](ElementType, engine::SceneObject& block) {
        auto& model = engine::SceneObject::create("Model", &block);
        model.transform().setLocalPosition({0, 0, -1.0f});
        model.addComponent<engine::MeshRenderer>(engine::Mesh::box({0.9f, 0.9f, 0.2f}));
    };
    Element cell =
        BlockPrefabs::prototypes(tall)[static_cast<size_t>(ElementType::CURVE)].createInstance(*level, 0, 0);
    auto* collider = cell.sceneobject->component<engine::BoxCollider>();
    ASSERT_TRUE(collider);
    // The model is 0.2 thick and centred at z = -1, so it spans -1.1 to -0.9. The collider must
    // reach exactly that depth and not sit around the block's origin.
    EXPECT_NEAR(collider->center.z - collider->size.z / 2, -1.1f, 1e-4f);
    EXPECT_NEAR(collider->center.z + collider->size.z / 2, -0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(collider->size.x, 0.96f);
}

// Uses a Grid of its own, apart from the player's, filled by hand from the player's prototypes.
class GridTest : public PuzzleFixture {
protected:
    // A 3-row, 2-column grid of distinct blocks and a strip of two.
    void SetUp() override {
        // The base SetUp must come first: it creates the level, strip and player used below.
        PuzzleFixture::SetUp();
        // Width comes before height here, the reverse of the level text, which gives rows first.
        grid.createGrid(2, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                grid.setGridElement(
                    x, y,
                    player->view().prototypes[static_cast<size_t>(ElementType::CURVE)].createInstance(*level,
                                                                                                      0, 0));
        grid.createStrip(2);
        for (int i = 0; i < 2; ++i)
            grid.setStripElement(
                i, player->view().prototypes[static_cast<size_t>(ElementType::STRAIGHT)].createInstance(
                       *strip, 0, 0));
    }
    Grid grid;
};

// Swap changes which cell or slot holds a block and leaves both transforms alone, so a caller that
// wants the pictures moved must place them itself.
TEST_F(GridTest, SwapsGridAndStripCellsButMovesNoPicture) {
    struct Case {
        const char* name;
        Place a, b;
    };
    const Case cases[] = {
        {"grid-grid", {false, 0, 0}, {false, 1, 2}},
        {"grid-strip", {false, 1, 1}, {true, 0, 0}},
        {"strip-grid", {true, 1, 0}, {false, 0, 2}},
        {"strip-strip", {true, 0, 0}, {true, 1, 0}},
    };
    auto at = [&](const Place& p) -> Element& {
        return p.strip ? grid.blockstrip[static_cast<size_t>(p.x)] : grid.getGridElement(p.x, p.y);
    };
    // Spreads the blocks out; all were created with the same arguments, and position checks on
    // blocks sharing one spot would prove little.
    grid.reposition({0.5f, 0.5f, 0.0f});
    // The cases run on one grid without a reset, so each starts from the exchanges before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointers are taken before the swap, because afterwards the same lookup finds the
        // other block.
        PipeBlock* a = at(c.a).block.get();
        PipeBlock* b = at(c.b).block.get();
        const glm::vec3 pa = a->transform().position(), pb = b->transform().position();
        ASSERT_TRUE(grid.Swap(*a, *b));
        EXPECT_EQ(at(c.a).block.get(), b);
        EXPECT_EQ(at(c.b).block.get(), a);
        EXPECT_EQ(a->transform().position(), pa);
        EXPECT_EQ(b->transform().position(), pb);
    }
}

TEST_F(GridTest, SwapWithABlockFromNowhereChangesNothing) {
    // Created in the scene but never set into a cell or slot, so the grid cannot find it.
    PipeBlock& stray = *player->view()
                            .prototypes[static_cast<size_t>(ElementType::CURVE)]
                            .createInstance(*level, 0, 0)
                            .block;
    PipeBlock* first = grid.getGridElement(0, 0).block.get();
    engine::LogCapture capture;
    EXPECT_FALSE(grid.Swap(*first, stray));
    // Swapping a block with itself is refused as well, not treated as a successful move that does
    // nothing.
    EXPECT_FALSE(grid.Swap(*first, *first));
    EXPECT_EQ(grid.getGridElement(0, 0).block.get(), first);
    EXPECT_FALSE(capture.texts(engine::LogLevel::Error).empty());
}

TEST_F(GridTest, FindsGridBlocksOnly) {
    // Cell (1, 2) is the last one, so the search has to get through every row.
    EXPECT_TRUE(grid.hasElement(*grid.getGridElement(1, 2).block));
    EXPECT_FALSE(grid.hasElement(*grid.getStripElement(0).block));
}

TEST_F(GridTest, PlacesTheFirstRowAtTheTop) {
    // The given point is where the bottom row's first cell goes. With three rows, row 0 lands at y
    // = -1 + 2 = 1 and row 2 at -1. The z of 7 is not passed on to the blocks.
    grid.reposition({-1.0f, -1.0f, 7.0f});
    EXPECT_EQ(grid.getGridElement(0, 0).sceneobject->transform().localPosition(), glm::vec3(-1, 1, 0));
    EXPECT_EQ(grid.getGridElement(0, 2).sceneobject->transform().localPosition(), glm::vec3(-1, -1, 0));
    EXPECT_EQ(grid.getGridElement(1, 0).sceneobject->transform().localPosition(), glm::vec3(0, 1, 0));
    // Slots run to the right from the same point: slot 1 is at x = -1 + 1 = 0. They hang under the
    // strip object, so sharing local coordinates with a grid cell is no clash.
    EXPECT_EQ(grid.getStripElement(1).sceneobject->transform().localPosition(), glm::vec3(0, -1, 0));
}

TEST_F(GridTest, ReplacePutsACopyOfAStripBlockIntoTheGrid) {
    PipeBlock& spare = *grid.getStripElement(1).block;
    // Turned first, so that the mask check below shows the copy taking over the turns and not just
    // the type.
    spare.rotateRight();
    // Held as a Ref because it tests false once its block is destroyed, where a raw pointer would
    // dangle. It is taken now, since the cell holds the copy after Replace.
    engine::Ref<PipeBlock> old = grid.getGridElement(1, 1).block;
    grid.Replace(spare, *old);
    const Element& now = grid.getGridElement(1, 1);
    EXPECT_EQ(now.type, ElementType::STRAIGHT);
    EXPECT_NE(now.block.get(), &spare);
    EXPECT_EQ(now.block->mask(), LeftBit | RightBit);
    EXPECT_EQ(grid.getStripElement(1).block.get(), &spare);
    // One frame is run before checking that the old block is gone.
    app.step();
    EXPECT_FALSE(old);  // the replaced block is gone
}

}  // namespace
}  // namespace ferlow
