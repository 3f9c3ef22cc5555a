/*
 * Runs the scenery generator over small fake grids and checks where its decorations stand, what
 * they are called and whether they show. The generator is a component on an overlay object, and
 * its decorations become that object's children in the order they are made. Expected positions
 * come from ring(), expected names from a second random generator with the same seed, so build
 * order and number of draws are both fixed by these tests. Each run is followed by an app step
 * before the children are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "game/level/scenery/Autogen.hpp"

using namespace engine;
using ferlow::Autogen;
using ferlow::BlockType;
using ferlow::ElementType;

namespace {

// The grid's interface as the generator reads it.
struct FakeGrid {
    // Holds the type alone, the one thing about a cell these tests vary.
    struct Cell {
        ElementType type;
    };
    int w, h;
    std::vector<ElementType> cells;  // row by row
    int getGridWidth() const { return w; }
    int getGridHeight() const { return h; }
    // Cells lie row by row: in a grid 3 wide, (0, 2) is index 2 * 3 + 0 = 6. The index isn't
    // checked, so x and y must lie inside the grid.
    Cell getGridElement(int x, int y) const { return {cells[static_cast<size_t>(y * w + x)]}; }
};

FakeGrid filled(int w, int h, ElementType t = ElementType::STRAIGHT) {
    return {w, h, std::vector<ElementType>(static_cast<size_t>(w * h), t)};
}

using Pos = std::tuple<int, int, int>;

// Children being destroyed are passed over, so leftovers of an earlier run don't count. The casts
// drop fractions, which suits decorations placed on whole units.
std::vector<Pos> positions(const SceneObject& o) {
    std::vector<Pos> out;
    for (const auto& c : o.children()) {
        if (c->isDestroying()) continue;
        glm::vec3 p = c->transform().localPosition();
        out.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z));
    }
    return out;
}

// Ring k of a w × h grid, in the order the generator builds it.
std::vector<Pos> ring(int k, int w, int h) {
    // The two rows along x hold the corners, so the side columns leave them out. For k = 1 on a 3
    // × 3 grid, x runs from -1 to 3 for 10 places and z from 2 down to 0 for 6 more, 16 in all.
    // Each step adds the far or left place before its opposite.
    std::vector<Pos> out;
    for (int x = -k; x <= w + k - 1; ++x) {
        out.emplace_back(x, 0, h + k - 1);
        out.emplace_back(x, 0, -k);
    }
    for (int z = h + k - 2; z >= 1 - k; --z) {
        out.emplace_back(-k, 0, z);
        out.emplace_back(w + k - 1, 0, z);
    }
    return out;
}

// The build function adds nothing: the name is all the tests need to tell which prefab was picked.
Prefab named(std::string name) {
    return Prefab(name, [](SceneObject&) {});
}

class AutogenTest : public ::testing::Test {
protected:
    // Centre, first ring and outer rings draw from categories with no name in common, so a child's
    // name tells which part of the generator made it. The fixed seed makes each run repeatable.
    void SetUp() override {
        overlay = &SceneObject::create("Level Overlay");
        gen = &overlay->addComponent<Autogen>();
        gen->random.seed(7);
        gen->city = {named("house")};
        gen->green = {named("tree"), named("park")};
        gen->country = {named("barn")};
        gen->centerTypes = {BlockType::CITY};
        gen->firstOuterRingTypes = {BlockType::GREEN};
        gen->secondOuterRingTypes = {BlockType::COUNTRY};
        app.step();
    }
    HeadlessApp app;
    SceneObject* overlay = nullptr;
    Autogen* gen = nullptr;
};

}  // namespace

TEST_F(AutogenTest, CentreCellsThenRingOneThenTheOuterRings) {
    struct Case {
        FakeGrid grid;
        bool onPlay;
        int secondRings;
        std::vector<Pos> centre;
        std::vector<int> rings;
    };
    // Grid rows run against z: row y lands at z = h - 1 - y, so (1, 0) is expected at z = 2 and
    // (0, 2) at z = 0. With buildOnPlayObjects off, only these two cells get a decoration, as the
    // other seven are STRAIGHT.
    FakeGrid mixed = filled(3, 3);
    mixed.cells[1] = ElementType::VOID;   // (1, 0): far row
    mixed.cells[6] = ElementType::BLOCK;  // (0, 2): near row
    // secondRings counts the rings beyond ring 1, so 3 gives rings 1 to 4, while 0 and a negative
    // number both leave ring 1 alone.
    const std::vector<Case> cases = {
        {mixed, false, 1, {{0, 0, 0}, {1, 0, 2}}, {1, 2}},  // 2 + 16 + 24
        {filled(1, 1), true, 1, {{0, 0, 0}}, {1, 2}},
        {filled(2, 1), false, 0, {}, {1}},  // ring 1 is always built
        {filled(2, 1), false, -3, {}, {1}},
        {filled(4, 2), false, 3, {}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        gen->buildOnPlayObjects = c.onPlay;
        gen->numberOfSecondOuterRings = c.secondRings;
        // The same overlay serves all cases, so each run must also clear away the one before. The
        // vector (5, 5, 5) does not show in the local positions expected below.
        gen->Autogenerate(c.grid, glm::vec3(5, 5, 5));
        app.step();
        std::vector<Pos> expected = c.centre;
        for (int k : c.rings) {
            auto r = ring(k, c.grid.w, c.grid.h);
            // Checks the helper itself against the closed formula: ring 2 of a 3 × 3 grid has 2 *
            // 7 + 2 * 5 = 24 places.
            EXPECT_EQ(r.size(), static_cast<size_t>(2 * (c.grid.w + 2 * k) + 2 * (c.grid.h + 2 * k - 2)));
            expected.insert(expected.end(), r.begin(), r.end());
        }
        EXPECT_EQ(positions(*overlay), expected) << c.grid.w << "x" << c.grid.h;
    }
}

TEST_F(AutogenTest, EachRingTakesItsOwnCategories) {
    gen->Autogenerate(filled(3, 3), glm::vec3(0.0f));
    app.step();
    ASSERT_EQ(overlay->childCount(), 16u + 24u);
    for (size_t i = 0; i < overlay->childCount(); ++i) {
        const std::string& n = overlay->child(i).name();
        if (i < 16)
            EXPECT_TRUE(n == "tree" || n == "park") << n;
        else
            EXPECT_EQ(n, "barn");
    }
}

TEST_F(AutogenTest, TwoDrawsPerDecorationCategoryFirst) {
    gen->firstOuterRingTypes = {BlockType::CITY, BlockType::GREEN};
    gen->numberOfSecondOuterRings = 0;
    // Seeded again right before the run, so that the mirror below starts from the same state.
    gen->random.seed(42);
    gen->Autogenerate(filled(1, 1), glm::vec3(0.0f));
    app.step();
    std::mt19937 mirror(42);
    const std::vector<std::vector<std::string>> lists = {{"house"}, {"tree", "park"}};
    ASSERT_EQ(overlay->childCount(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        // The category is drawn first, then the prefab within it. "house" is alone in its list,
        // yet picking it still uses up a draw; skipping that draw would shift every later pick.
        const auto& list = lists[(mirror() & 0x7fffffffu) % 2];
        EXPECT_EQ(overlay->child(i).name(), list[(mirror() & 0x7fffffffu) % list.size()]);
    }
}

TEST_F(AutogenTest, ASecondRunReplacesTheFirst) {
    gen->green = {named("a"), named("b"), named("c"), named("d")};
    gen->Autogenerate(filled(3, 3), glm::vec3(0.0f));
    app.step();
    std::vector<std::string> first;
    // References rather than plain pointers, because the objects are gone by the time they are
    // looked at: a reference to a destroyed object tests false.
    std::vector<Ref<SceneObject>> firstObjects;
    for (const auto& c : overlay->children()) {
        first.push_back(c->name());
        firstObjects.push_back(c->ref());
    }
    // No new seed here: the random sequence goes on from the first run, which is why the names
    // come out differently below.
    gen->Autogenerate(filled(3, 3), glm::vec3(0.0f));
    app.step();
    EXPECT_EQ(overlay->childCount(), 40u);
    EXPECT_TRUE(std::none_of(firstObjects.begin(), firstObjects.end(),
                             [](const Ref<SceneObject>& r) { return bool(r); }));
    std::vector<std::string> second;
    for (const auto& c : overlay->children()) second.push_back(c->name());
    EXPECT_NE(first, second);
}

TEST_F(AutogenTest, WhatLiesUnderTheBoardIsMadeButHidden) {
    gen->buildOnPlayObjects = true;
    // Asked in the decorations' own x and z. It covers 0 to 2 each way, so the rings, which begin
    // at -1 and 3, stay visible.
    gen->underBoard = [](int x, int z) { return x >= 0 && x < 3 && z >= 0 && z < 3; };
    gen->Autogenerate(filled(3, 3), glm::vec3(0.0f));
    app.step();
    // The same decorations in the same places (the draws are unchanged), the centre ones hidden.
    EXPECT_EQ(overlay->childCount(), 9u + 40u);
    for (const auto& c : overlay->children()) {
        const glm::vec3 p = c->transform().localPosition();
        const bool under = p.x >= 0 && p.x < 3 && p.z >= 0 && p.z < 3;
        EXPECT_EQ(c->activeSelf(), !under) << p.x << "," << p.z;
    }
}

TEST_F(AutogenTest, AMissingCategoryLeavesAGapAndSaysSo) {
    gen->firstOuterRingTypes = {};                      // an empty list
    gen->secondOuterRingTypes = {BlockType::SPECIALS};  // a category without decorations
    gen->centerTypes = {static_cast<BlockType>(99)};    // outside the enumeration
    // VOID cells get a centre decoration even with buildOnPlayObjects off, so the unknown centre
    // type is really looked up.
    FakeGrid g = filled(2, 2, ElementType::VOID);
    LogCapture log;
    gen->Autogenerate(g, glm::vec3(0.0f));
    app.step();
    EXPECT_EQ(overlay->childCount(), 0u);
    EXPECT_FALSE(log.texts(LogLevel::Error).empty());
    EXPECT_EQ(gen->typeToArray(static_cast<BlockType>(99)), nullptr);
    // The pointer leads to the component's own list, not a copy, and an unknown type gives null,
    // which callers must check for.
    EXPECT_EQ(gen->typeToArray(BlockType::GREEN), &gen->green);
}
