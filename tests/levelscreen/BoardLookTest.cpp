// How the board reads: the fixed cells' own looks, the trays over the scenery, the gas that
// fills a solved pipe route before the pins, the tractor's trailers setting off, and snow.
#include <gtest/gtest.h>

#include "LevelScreenHarness.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/level/BoardTray.hpp"
#include "game/level/LevelAutoplay.hpp"
#include "game/level/LevelBlocks.hpp"
#include "game/level/LevelSolver.hpp"
#include "game/level/SnowCover.hpp"
#include "game/level/ThingAnimator.hpp"

using namespace ferlow;
using namespace ferlow::testing;

namespace {

// Starts the autoplay and steps until `done` holds.
bool playUntil(LevelScreenHarness& h, const std::function<bool()>& done) {
    engine::SceneObject::create("Autoplay").addComponent<LevelAutoplay>();
    return h.app().runUntil(done, 40000);
}

}  // namespace

TEST(Board, EmptyAndBlockedCellsHaveALookOfTheirOwnInEveryKind) {
    LevelScreenHarness h(7);
    for (LevelLook look : {LevelLook::Roads, LevelLook::Pipes, LevelLook::Neon})
        for (ElementType type : {ElementType::VOID, ElementType::BLOCK}) {
            auto& block = engine::SceneObject::create("Probe");
            engine::SceneObject& model = LevelBlocks::buildModel(look, type, block);
            auto* r = model.component<engine::MeshRenderer>();
            ASSERT_NE(r, nullptr) << static_cast<int>(look) << " " << static_cast<int>(type);
            ASSERT_NE(r->mesh, nullptr);
            // It covers its cell, so nothing behind it shows through.
            const glm::vec3 size = r->mesh->bounds().size();
            EXPECT_GT(size.x, 0.9f);
            EXPECT_GT(size.z, 0.9f);
            engine::SceneObject::destroy(&block);
        }
}

TEST(Board, TheTraysCoverTheGridAndTheStripAndNothingElse) {
    struct Case {
        int stripSlots, x, z;
        bool covered;
    };
    // A 4 × 3 grid: cells x 0..3, z 0..2; a strip of 3 lies at z -2.
    for (Case c :
         {Case{0, 0, 0, true}, Case{0, 3, 2, true}, Case{0, 4, 0, false}, Case{0, -1, 1, false},
          Case{0, 1, -1, false}, Case{0, 1, -2, false}, Case{3, 1, -1, true}, Case{3, 0, -2, true},
          Case{3, 3, -2, true}, Case{3, 4, -2, false}, Case{3, 1, -3, false}, Case{3, -2, -2, false}})
        EXPECT_EQ(BoardTray::covers(4, 3, c.stripSlots, c.x, c.z), c.covered)
            << "strip " << c.stripSlots << " at (" << c.x << ", " << c.z << ")";
}

TEST(Board, TheTrayLinesUpWithTheTopRowOnScreenAtEverySize) {
    // Small and large grids of both worlds, a swap level among them. The tray's far edge and
    // the top row's far edge must meet on screen: a board lower than the tiles' base shows up
    // a whole row below them.
    for (int level : {0, 13, 14, 22}) {
        LevelScreenHarness h(level);
        ASSERT_TRUE(h.runUntilPlayable()) << level;
        // The controls may come on before the opening's last easing ends (that hangs on when the
        // explanation, on its own thread, is done): measure the board at rest.
        h.app().runFor(3.0);
        auto* tray = engine::SceneObject::find("Level Overlay 2");
        ASSERT_NE(tray, nullptr) << level;
        const engine::Bounds b = tray->component<engine::Renderer>()->bounds();
        engine::Camera& cam = *h.player().cameraGame;
        auto tileTop = [&](int x, int y) {
            glm::vec3 p = h.player().grid.getGridElement(x, y).sceneobject->transform().position();
            p.y += LevelBlocks::kTileTop;
            return p;
        };
        const float row =
            cam.worldToViewportPoint(tileTop(0, 0)).y - cam.worldToViewportPoint(tileTop(0, 1)).y;
        ASSERT_GT(row, 0.0f) << level;
        const glm::vec3 topRowFarEdge = tileTop(0, 0) + glm::vec3(0, 0, 0.5f);
        const glm::vec3 trayFarEdge(topRowFarEdge.x, b.max().y, b.max().z);
        const float apart =
            cam.worldToViewportPoint(trayFarEdge).y - cam.worldToViewportPoint(topRowFarEdge).y;
        EXPECT_LT(std::abs(apart), 0.25f * row) << "level " << level;
    }
}

TEST(PipesClosing, TheRouteFillsWithGasBeforeTheFirstPinRises) {
    LevelScreenHarness h(7);
    ASSERT_TRUE(h.runUntilPlayable());
    auto gas = [](const Element& e) {
        engine::SceneObject* block = e.sceneobject.get();
        return block ? block->findChild("Model/" + LevelBlocks::FLOW_PART) : nullptr;
    };
    for (const auto& column : h.player().grid.grid)
        for (const Element& e : column)
            if (auto* g = gas(e)) {
                EXPECT_FALSE(g->activeSelf());
            }
    ASSERT_TRUE(playUntil(h, [&] { return h.player().won(); }));
    const auto& route = h.player().solver->winningpath;
    ASSERT_GT(route.size(), 2u);
    // It flows: at the solving move the gas has only just set out.
    size_t filled = 0;
    for (const auto& step : route) {
        ASSERT_NE(gas(step.element), nullptr);
        filled += gas(step.element)->activeSelf();
    }
    EXPECT_LT(filled, route.size());
    ASSERT_TRUE(h.app().runUntil([] { return engine::SceneObject::find("Pin") != nullptr; }));
    for (const auto& step : route) EXPECT_TRUE(gas(step.element)->activeSelf()) << step.x << "," << step.y;
}

TEST(NeonClosing, TheGlowsStayWholeOnTheScreen) {
    LevelScreenHarness h(13);
    ASSERT_TRUE(h.runUntilPlayable());
    ASSERT_TRUE(playUntil(h, [] { return engine::SceneObject::find("Neon Sphere") != nullptr; }));
    h.app().runFor(3.0);  // grown to their full size
    engine::Camera& cam = *h.player().cameraGame;
    const glm::vec3 right = cam.transform().rotation() * glm::vec3(1, 0, 0),
                    up = cam.transform().rotation() * glm::vec3(0, 1, 0);
    int spheres = 0;
    for (engine::SceneObject* anchor : engine::SceneObject::findAllWithTag(LevelBlocks::NEON_SPHERE_TAG))
        for (const auto& child : anchor->children()) {
            auto* glow = child->component<engine::SpriteRenderer>();
            if (!glow) continue;
            ++spheres;
            const glm::vec3 at = child->transform().position();
            const float radius = glow->size.x * 0.5f * child->transform().lossyScale().x;
            for (glm::vec3 edge :
                 {at + right * radius, at - right * radius, at + up * radius, at - up * radius}) {
                const glm::vec3 v = cam.worldToViewportPoint(edge);
                EXPECT_GE(v.x, 0.0f);
                EXPECT_LE(v.x, 1.0f);
                EXPECT_GE(v.y, 0.0f);
                EXPECT_LE(v.y, 1.0f);
            }
        }
    EXPECT_EQ(spheres, 2);
}

TEST(TractorClosing, TrailersSetOffFromBehindTheTractorAndNeverJump) {
    LevelScreenHarness h(3);
    ASSERT_TRUE(h.runUntilPlayable());
    engine::SceneObject* tractor = h.player().thing3.get();
    ASSERT_NE(tractor, nullptr);
    ASSERT_TRUE(playUntil(h, [&] { return tractor->activeSelf(); }));
    ASSERT_GE(tractor->childCount(), 3u);
    const float speed = 1.0f / ThingAnimator::SECONDS_PER_POINT;
    std::vector<glm::vec3> last;
    for (size_t i = 0; i < tractor->childCount(); ++i)
        last.push_back(tractor->child(i).transform().position());
    // Each trailer waits behind the one before it, along the way the tractor faces.
    for (size_t i = 1; i < last.size(); ++i)
        EXPECT_NEAR(glm::distance(last[i], last[i - 1]), ThingAnimator::FOLLOWER_GAP * speed, 0.05f);
    for (int frame = 0; frame < 120; ++frame) {
        h.app().step();
        for (size_t i = 1; i < last.size(); ++i) {
            const glm::vec3 now = tractor->child(i).transform().position();
            EXPECT_LE(glm::distance(now, last[i]), speed * engine::Time::deltaTime() * 1.5f)
                << "trailer " << i << " at frame " << frame;
            last[i] = now;
        }
    }
}

TEST(Snow, LiesOnWhatFacesUpAndLeavesTheWallsTheirColour) {
    // A unit box in a brown tint, drawn in a red colour: its top turns white, its sides
    // keep tint times colour, its underside stays as it was.
    auto box = engine::Mesh::box(glm::vec3(1.0f));
    box->triangleTints.assign(box->triangleCount(), engine::Color(0.5f, 0.4f, 0.2f));
    const engine::Color red(1.0f, 0.2f, 0.2f);
    auto snowy = SnowCover::snowy(*box, red);
    ASSERT_EQ(snowy->triangleCount(), box->triangleCount());
    int white = 0;
    for (size_t t = 0; t < snowy->triangleCount(); ++t) {
        const glm::vec3 a = box->vertices[box->triangles[t * 3]],
                        b = box->vertices[box->triangles[t * 3 + 1]],
                        c = box->vertices[box->triangles[t * 3 + 2]];
        const float up = glm::normalize(glm::cross(b - a, c - a)).y;
        const engine::Color got = snowy->triangleTints[t];
        if (up > 0.9f) {
            EXPECT_GT(got.r, 0.9f);
            EXPECT_GT(got.b, 0.9f);
            ++white;
        } else {
            EXPECT_NEAR(got.r, 0.5f, 1e-5f);
            EXPECT_NEAR(got.g, 0.08f, 1e-5f);
        }
    }
    EXPECT_EQ(white, 2);  // the top's two triangles
}
