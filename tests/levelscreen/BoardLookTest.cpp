// How the board reads: the contrast of routes with their tiles as drawn, the fixed cells' own
// looks, the trays over the scenery, the gas that fills a solved pipe route before the pins,
// the tractor's trailers on their way, and snow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "GoldenImage.hpp"
#include "LevelScreenHarness.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Screenshot.hpp"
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
            // It covers its cell but for the groove around it, so nothing behind it shows through.
            const glm::vec3 size = r->mesh->bounds().size();
            EXPECT_GE(size.x, 0.9f);
            EXPECT_GE(size.z, 0.9f);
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
        engine::Camera& cam = *h.player().view().cameraGame;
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
        // The tray's rim stands a third of a row beyond the top row; a tray a row off is a fault.
        EXPECT_LT(std::abs(apart), 0.4f * row) << "level " << level;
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
    engine::Camera& cam = *h.player().view().cameraGame;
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

TEST(TractorClosing, TrailersRollOutOfTheDepotAndStayOnTheRoadWithoutJumping) {
    LevelScreenHarness h(3);
    ASSERT_TRUE(h.runUntilPlayable());
    engine::SceneObject* tractor = h.player().view().thing3.get();
    ASSERT_NE(tractor, nullptr);
    ASSERT_TRUE(playUntil(h, [&] { return tractor->activeSelf(); }));
    ASSERT_GE(tractor->childCount(), 3u);
    const std::vector<glm::vec3> route = h.player().routePoints();
    ASSERT_GE(route.size(), 3u);
    // How far a point on the ground lies from the road: the route's stretches between cells.
    auto offRoad = [&](glm::vec3 p) {
        float best = 1e9f;
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            const glm::vec2 a(route[i].x, route[i].z), b(route[i + 1].x, route[i + 1].z), q(p.x, p.z);
            const float t =
                glm::clamp(glm::dot(q - a, b - a) / std::max(glm::dot(b - a, b - a), 1e-6f), 0.0f, 1.0f);
            best = std::min(best, glm::distance(q, a + (b - a) * t));
        }
        return best;
    };
    const float speed = 1.0f / ThingAnimator::SECONDS_PER_POINT;
    std::vector<glm::vec3> last(tractor->childCount());
    std::vector<bool> seen(tractor->childCount(), false);
    const double drive = ThingAnimator::SECONDS_PER_POINT * static_cast<double>(route.size());
    for (int frame = 0; frame < static_cast<int>(drive * 60.0) + 30; ++frame) {
        for (size_t i = 1; i < tractor->childCount(); ++i) {
            const engine::Transform& t = tractor->child(i).transform();
            const bool shown = t.localScale().x > 0.01f;
            // Waiting in the depot, a trailer is not drawn: it never stands off the road, nor
            // in the tractor's place while the tractor sets out.
            if (frame == 0) {
                EXPECT_FALSE(shown) << "trailer " << i;
            }
            if (!shown) continue;
            const glm::vec3 now = t.position();
            EXPECT_LT(offRoad(now), 0.3f) << "trailer " << i << " off the road at frame " << frame;
            if (seen[i]) {
                EXPECT_LE(glm::distance(now, last[i]), speed * engine::Time::deltaTime() * 1.5f)
                    << "trailer " << i << " jumps at frame " << frame;
            }
            last[i] = now;
            seen[i] = true;
        }
        h.app().step();
    }
    // The tractor stands on the goal, each trailer rolled out and stopped on the road behind it.
    EXPECT_LT(glm::distance(tractor->child(0).transform().position(), route.back()), 0.05f);
    for (size_t i = 1; i < tractor->childCount(); ++i) {
        EXPECT_TRUE(seen[i]) << "trailer " << i;
        EXPECT_LT(offRoad(tractor->child(i).transform().position()), 0.3f) << "trailer " << i;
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

namespace {

// WCAG's relative luminance of an sRGB colour, and the contrast ratio of two.
double luminance(glm::dvec3 c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.x) + 0.7152 * lin(c.y) + 0.0722 * lin(c.z);
}
double contrast(glm::dvec3 a, glm::dvec3 b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// Measured on the frame as drawn: on every straight block of the board, the route (asphalt,
// pipe, unlit tube) beside the tile it lies on, in each kind, world and weather.
TEST(Board, RoutesStandOutFromTheirTilesByThreeToOneInEveryWorldAndWeather) {
    struct Case {
        int level;
        const char* what;
        glm::vec3 route;  // a point of the route of a STRAIGHT block, in its model's axes
    };
    const float T = LevelBlocks::kTileTop;
    const glm::vec3 asphalt{0.1f, T, 0.0f}, pipe{0.0f, T + 0.15f, 0.0f}, tube{0.0f, T + 0.1f, 0.0f};
    const Case cases[] = {
        {9, "roads, farms", asphalt}, {12, "roads, city", asphalt}, {15, "roads, sun", asphalt},
        {21, "roads, snow", asphalt}, {7, "pipes, farms", pipe},    {13, "neon, city", tube},
        {14, "neon, rain", tube},     {16, "neon, sun", tube},      {22, "neon, snow", tube}};
    const glm::vec3 tile{0.3f, T, 0.3f};  // off every arm of a straight block
    const glm::ivec2 size{540, 960};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelOptions options;
        options.screen = size;
        LevelScreenHarness h(c.level, options);
        ASSERT_TRUE(h.runUntilPlayable());
        h.app().runFor(3.0);
        const std::filesystem::path shot = goldenOutputDir("levelscreen") / "contrast.png";
        ASSERT_TRUE(engine::writeScreenshot(shot.string(), size.x, size.y));
        auto frame = golden_detail::load(shot);
        ASSERT_NE(frame, nullptr);
        engine::Camera& cam = *h.player().view().cameraGame;
        // The mean colour of the 3x3 pixels around a model point.
        auto colourAt = [&](const engine::SceneObject& model, glm::vec3 p) {
            const glm::vec3 s = cam.worldToScreenPoint(model.transform().transformPoint(p));
            const int x = static_cast<int>(s.x), y = size.y - 1 - static_cast<int>(s.y);
            glm::dvec3 sum(0.0);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const Uint8* q = golden_detail::px(*frame, std::clamp(x + dx, 0, size.x - 1),
                                                       std::clamp(y + dy, 0, size.y - 1));
                    sum += glm::dvec3(q[0], q[1], q[2]) / 255.0;
                }
            return sum / 9.0;
        };
        std::vector<double> ratios;
        for (const auto& column : h.player().grid.grid)
            for (const Element& e : column) {
                if (e.type != ElementType::STRAIGHT || !e.sceneobject) continue;
                const engine::SceneObject& model = e.sceneobject->child(0);
                ratios.push_back(contrast(colourAt(model, c.route), colourAt(model, tile)));
            }
        ASSERT_GE(ratios.size(), 2u);
        // Weather drifts over a few of them: the middle one speaks for the board.
        std::sort(ratios.begin(), ratios.end());
        const double median = ratios[ratios.size() / 2];
        std::cout << c.what << ": route to tile " << median << ":1 (lowest " << ratios.front() << ":1)\n";
        EXPECT_GE(median, 3.0);
    }
}
