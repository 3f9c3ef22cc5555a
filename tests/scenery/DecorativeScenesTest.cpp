/*
 * Checks the scenery that surrounds the levels by building it in a headless app and walking the
 * resulting object trees. Tests that need scene objects create a HeadlessApp first, then load or
 * build into it, and step it where the result depends on a frame having run. Layout rules are
 * checked through counts, bounds and layers rather than pictures. The last test is the exception:
 * it writes images for a person to judge, and only when an environment variable asks for them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "game/level/BoardTray.hpp"
#include "game/level/GroundPiece.hpp"
#include "game/level/LevelBlocks.hpp"
#include "game/level/scenery/Autogen.hpp"
#include "game/level/scenery/Decorations.hpp"
#include "game/level/scenery/DecorativeScenes.hpp"
#include "scenery/ScenePreview.hpp"

using namespace engine;
using namespace ferlow;

namespace {

// Carries just enough of a level grid for Autogenerate to read. Cells lie row by row, so `cells`
// must hold w * h entries and nothing checks the range: in a 3 by 3 grid, (1, 1) is index 1 * 3 +
// 1 = 4, the middle.
struct FakeGrid {
    struct Cell {
        ElementType type;
    };
    int w, h;
    std::vector<ElementType> cells;
    int getGridWidth() const { return w; }
    int getGridHeight() const { return h; }
    Cell getGridElement(int x, int y) const { return {cells[static_cast<size_t>(y * w + x)]}; }
};

// Calls f on the object itself before its children, depth first. The fit test depends on the root
// being included, because it tells the root's mesh apart from those of the parts.
void visit(const SceneObject& o, const std::function<void(const SceneObject&)>& f) {
    f(o);
    for (const auto& c : o.children()) visit(*c, f);
}

void visitScene(const Scene& s, const std::function<void(const SceneObject&)>& f) {
    for (const auto& r : s.rootObjects()) visit(*r, f);
}

// Kept by hand: a block type added to the enum is not covered by the fit test until it is listed
// here.
const std::vector<BlockType> kAllTypes = {BlockType::CITY,    BlockType::CITY_GREEN, BlockType::CITY_DOWNTOWN,
                                          BlockType::GREEN,   BlockType::COUNTRY,    BlockType::NATURAL_PARK,
                                          BlockType::SPECIALS};

}  // namespace

TEST(DecorativeScenesTest, EveryLevelHasItsSceneWithBothOverlaysOnTheSceneryLayer) {
    std::vector<std::string> expected;
    for (int i = 1; i <= 24; ++i) expected.push_back("Level" + std::to_string(i));
    for (const char* b : {"LevelBB1", "LevelBB2", "LevelBE1", "LevelBE2", "Autogen"}) expected.push_back(b);
    std::vector<std::string> names = DecorativeScenes::names();
    // Compared as sets because the order of names() does not matter; the size check after it
    // catches a name that is listed twice, which the sets would swallow.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              std::set<std::string>(expected.begin(), expected.end()));
    EXPECT_EQ(names.size(), expected.size());

    int generated = 0;
    for (const std::string& name : names) {
        // Each scene gets a fresh app, since all of them use the same two overlay names and the
        // lookups below go by name alone.
        HeadlessApp app;
        registerDecorativeScenes();
        ASSERT_GE(SceneManager::instance().buildIndexOf(name), 0) << name;
        // Capturing starts before the load, so errors logged while the scene is being built count
        // as well.
        LogCapture log;
        ASSERT_TRUE(SceneManager::instance().loadSceneAdditive(name));
        app.step();
        Scene* scene = SceneManager::instance().sceneByName(name);
        ASSERT_NE(scene, nullptr) << name;
        SceneObject* overlay = SceneObject::find("Level Overlay");
        SceneObject* ground = SceneObject::find("Level Overlay 2");
        ASSERT_NE(overlay, nullptr) << name;
        ASSERT_NE(ground, nullptr) << name;
        EXPECT_FLOAT_EQ(ground->transform().localPosition().y, DecorativeScenes::BOARD_START_Y);
        EXPECT_FALSE(ground->component<GroundPiece>()->shown()) << name;

        Autogen* autogen = overlay->component<Autogen>();
        // Holds in both directions: a generated scene must carry the component, and a hand-laid
        // one must not.
        EXPECT_EQ(autogen != nullptr, DecorativeScenes::generated(name)) << name;
        if (autogen) {
            ++generated;
            for (const auto* list :
                 {&autogen->centerTypes, &autogen->firstOuterRingTypes, &autogen->secondOuterRingTypes}) {
                ASSERT_FALSE(list->empty()) << name;
                // Each type a ring may draw has to lead to at least one prefab, or there would be
                // nothing to choose from.
                for (BlockType t : *list) EXPECT_FALSE(autogen->typeToArray(t)->empty()) << name;
            }
            FakeGrid grid{3, 3, std::vector<ElementType>(9, ElementType::STRAIGHT)};
            grid.cells[4] = ElementType::BLOCK;
            autogen->Autogenerate(grid, glm::vec3(0.0f));
            app.step();
            // Six rings around the 3 by 3 grid. Ring k fills the border of a square 3 + 2k wide,
            // which is 8 + 8k cells: 25 - 9 = 16 for the first, 225 - 169 = 56 for the sixth. That
            // makes 216 cells, plus one child that belongs to no ring.
            EXPECT_EQ(overlay->childCount(), 1u + 16u + 24u + 32u + 40u + 48u + 56u) << name;
        } else {
            EXPECT_GT(overlay->childCount(), 100u) << name;  // laid out around its own level
        }
        // Runs after the generator, so the decorations it has just placed are checked for their
        // layer too.
        visitScene(*scene, [&](const SceneObject& o) {
            EXPECT_EQ(o.layer(), DecorativeScenes::SCENERY_LAYER) << name << ": " << o.name();
        });
        EXPECT_TRUE(log.texts(LogLevel::Error).empty())
            << name << ": " << (log.texts(LogLevel::Error).empty() ? "" : log.texts(LogLevel::Error)[0]);
    }
    // The 24 numbered scenes and Autogen make 25 of the 29 names. The comparison inside the loop
    // would still pass if generated() and the component both went missing; this count would not.
    EXPECT_GE(generated, 25);  // the bonus scenes are laid out by hand
}

TEST(DecorativeScenesTest, TheWorldsHaveTheirThemes) {
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(DecorativeScenes::themeOf("Level" + std::to_string(i)), SceneryTheme::Rural) << i;
    for (int i = 13; i <= 24; ++i)
        EXPECT_EQ(DecorativeScenes::themeOf("Level" + std::to_string(i)), SceneryTheme::Urban) << i;
    EXPECT_EQ(DecorativeScenes::themeOf("LevelBB1"), SceneryTheme::Rural);
    EXPECT_EQ(DecorativeScenes::themeOf("LevelBE2"), SceneryTheme::Urban);
    // What counts as special follows the world: digesters on the farms, chargers in the city.
    auto names = [](SceneryTheme th) {
        std::set<std::string> n;
        for (const auto& p : Decorations::category(BlockType::SPECIALS, th)) n.insert(p.name());
        return n;
    };
    EXPECT_TRUE(names(SceneryTheme::Rural).count("Biogas Digester"));
    EXPECT_TRUE(names(SceneryTheme::Rural).count("Wind Turbine"));
    EXPECT_TRUE(names(SceneryTheme::Urban).count("Solar Roof House"));
    // The rural entry must be absent, which shows that the theme replaces the list of specials
    // instead of adding to it.
    EXPECT_FALSE(names(SceneryTheme::Urban).count("Biogas Digester"));
}

TEST(DecorativeScenesTest, EveryDecorationFitsItsCellAndStandsOnTheGround) {
    HeadlessApp app;
    for (SceneryTheme theme : {SceneryTheme::Rural, SceneryTheme::Urban})
        for (BlockType type : kAllTypes) {
            const auto& list = Decorations::category(type, theme);
            ASSERT_FALSE(list.empty());
            for (const Prefab& prefab : list) {
                SceneObject& o = prefab.instantiate();
                // Away from the origin on purpose: a part that ignored its root's position would
                // land far outside the cell and fail the limits below.
                o.transform().setPosition({10, 0, 20});
                app.step();
                Bounds all;
                // The first mesh sets the box and later ones extend it, so the default value of
                // `all` never takes part in the result.
                bool first = true;
                int models = 0;
                visit(o, [&](const SceneObject& s) {
                    EXPECT_EQ(s.layer(), Decorations::LAYER) << prefab.name();
                    for (const Renderer* r : s.components<Renderer>()) {
                        const auto* mesh = dynamic_cast<const MeshRenderer*>(r);
                        if (mesh == nullptr) continue;  // smoke drifts off, shadows lie inside
                        // One mesh for the model and its tile; others only for what glows or turns.
                        if (&s == &o)
                            ++models;
                        else
                            EXPECT_TRUE(mesh->emission != Color::clear() ||
                                        s.component<Animator>() != nullptr)
                                << prefab.name() << ": " << s.name();
                        Bounds b = r->bounds();
                        if (first)
                            all = b, first = false;
                        else
                            all.encapsulate(b);
                    }
                });
                EXPECT_EQ(models, 1) << prefab.name();
                // Brings the box back to the cell's own space. A world x of 10.4 becomes 0.4,
                // which is within the half unit a cell reaches to each side of its centre.
                const glm::vec3 mn = all.min() - glm::vec3(10, 0, 20), mx = all.max() - glm::vec3(10, 0, 20);
                EXPECT_GE(mn.x, -0.5f) << prefab.name();
                EXPECT_LE(mx.x, 0.5f) << prefab.name();
                EXPECT_GE(mn.z, -0.5f) << prefab.name();
                EXPECT_LE(mx.z, 0.5f) << prefab.name();
                EXPECT_NEAR(mn.y, -0.05f, 0.02f) << prefab.name();  // the tile's underside
                EXPECT_LE(mx.y, 1.5f) << prefab.name();             // low enough not to hide the board
                SceneObject::destroy(o);
                app.step();
            }
        }
}

TEST(DecorativeScenesTest, TheBoardShowsOnlyNearItsRestingHeight) {
    HeadlessApp app;
    SceneObject& board = BoardTray::build("Level Overlay 2", 4, 3, 0, SceneryTheme::Rural);
    auto* piece = board.component<GroundPiece>();
    // The pair -1.01 and -1.0 pins the limit: the board shows from -1 upward, with -1 itself
    // included.
    const struct {
        float y;
        bool shown;
    } cases[] = {{-10, false}, {-1.01f, false}, {-1.0f, true}, {-0.4f, true}, {0, true}};
    for (const auto& c : cases) {
        board.transform().setPosition({0, c.y, 0});
        // Read right after the move with no step in between, so shown() has to follow the current
        // height and not one remembered from the last frame.
        EXPECT_EQ(piece->shown(), c.shown) << c.y;
    }
    board.transform().setPosition({0, 0, 0});
    const Bounds b = piece->bounds();  // under cells (0, 0) … (3, 2) with its rim
    // Cells are centred on whole numbers, so four across cover -0.5 to 3.5 and three deep cover
    // -0.5 to 2.5. The rim adds 0.3 on each side, giving -0.8 to 3.8 and -0.8 to 2.8.
    EXPECT_NEAR(b.min().x, -0.8f, 1e-3f);
    EXPECT_NEAR(b.max().x, 3.8f, 1e-3f);
    EXPECT_NEAR(b.min().z, -0.8f, 1e-3f);
    EXPECT_NEAR(b.max().z, 2.8f, 1e-3f);
    // The rim stands just above the tiles' base: every tile stands on the floor inside it.
    EXPECT_GT(b.max().y, LevelBlocks::kTileBase);
    EXPECT_LT(b.max().y, LevelBlocks::kTileTop);
}

TEST(DecorativeScenesTest, TheFarLandLiesBeyondTheRingsAndFollowsTheOverlay) {
    for (SceneryTheme theme : {SceneryTheme::Rural, SceneryTheme::Urban}) {
        HeadlessApp app;
        // A grid 3 wide and 2 deep with 4 dressed rings, then 6 more cells of far land. Across,
        // the cells 0 to 2 grow to -4 to 6 and then to -10 to 12, so the outer edge is expected
        // near -10.5.
        SceneObject& far = Decorations::farLand(3, 2, 4, 6, theme);
        size_t vertices = 0;
        Bounds all;
        bool first = true;
        for (const auto& chunk : far.children()) {
            const auto* r = chunk->component<MeshRenderer>();
            ASSERT_NE(r, nullptr);
            // One tint per triangle; a list of another length would no longer line up with the
            // faces.
            EXPECT_EQ(r->mesh->triangleTints.size(), r->mesh->triangleCount());
            for (const glm::vec3& v : r->mesh->vertices) {
                ++vertices;
                // The dressed cells run from -4 to 6 across and -4 to 5 deep.
                const bool inside = v.x > -4.5f && v.x < 6.5f && v.z > -4.5f && v.z < 5.5f;
                // The border lies half a cell past the last dressed centre, -4 - 0.5 = -4.5 on the
                // low side. The comparison is strict, so a vertex exactly on the shared edge is
                // allowed.
                EXPECT_FALSE(inside) << v.x << "," << v.z;
            }
            if (first)
                all = r->bounds(), first = false;
            else
                all.encapsulate(r->bounds());
        }
        // Without this, far land with no geometry at all would pass the loop above.
        EXPECT_GT(vertices, 0u);
        EXPECT_GT(far.childCount(), 10u);        // in chunks, so the camera can skip most of them
        EXPECT_NEAR(all.min().x, -10.5f, 0.1f);  // patches are a little smaller than a cell
        EXPECT_NEAR(all.max().z, 11.5f, 0.1f);
    }

    HeadlessApp app;
    registerDecorativeScenes();
    SceneManager::instance().loadSceneAdditive("Level3");
    app.step();
    SceneObject* overlay = SceneObject::find("Level Overlay");
    overlay->transform().setLocalPosition({-1.5f, 0, 2.0f});  // as the level lines it up with its grid
    app.step();
    // Autogenerate is not called here, so the far land has to exist from the load alone. Exact
    // equality works because these coordinates have exact binary values.
    EXPECT_EQ(SceneObject::find("Far Land")->transform().position(), glm::vec3(-1.5f, 0, 2.0f));
}

TEST(DecorativeScenesTest, HandLaidScenesLookTheSameEveryVisit) {
    // Every call builds its own app and loads the scene anew, so two calls stand for two separate
    // visits.
    auto layout = [](const std::string& name) {
        HeadlessApp app;
        registerDecorativeScenes();
        SceneManager::instance().loadSceneAdditive(name);
        app.step();
        std::vector<std::string> out;
        for (const auto& c : SceneObject::find("Level Overlay")->children()) {
            glm::vec3 p = c->transform().localPosition();
            // The cast drops the fraction, so the comparison sees order, names and whole units; a
            // shift from 2.1 to 2.4 would go unnoticed.
            out.push_back(c->name() + "@" + std::to_string(int(p.x)) + "," + std::to_string(int(p.z)));
        }
        return out;
    };
    for (const char* name : {"LevelBB1", "LevelBE1"}) {
        auto a = layout(name);
        EXPECT_EQ(a, layout(name)) << name;
        // Two empty layouts would be equal as well, so the scene must also hold more than 50
        // distinct entries.
        EXPECT_GT(std::set<std::string>(a.begin(), a.end()).size(), 50u);
    }
}

// Pictures for a person to look at: FERLOW_SCENERY_SHOTS=1 writes every scene to
// <build>/test-output/scenery/.
TEST(DecorativeScenesTest, PreviewPictures) {
    const char* want = std::getenv("FERLOW_SCENERY_SHOTS");
    // getenv returns null for an unset variable, so that is tested before the string is built. Any
    // value other than exactly "1" skips the test.
    if (!want || std::string(want) != "1") GTEST_SKIP() << "set FERLOW_SCENERY_SHOTS=1 to write the pictures";
    for (const std::string& name : DecorativeScenes::names()) {
        std::string path = scenery::previewPicture(name, {540, 960});
        EXPECT_FALSE(path.empty()) << name;
    }
    for (const char* name : {"Level1", "Level13", "LevelBB2"})
        EXPECT_FALSE(scenery::previewPicture(name, {1080, 1920}, 1, "_full").empty()) << name;
    // Fully zoomed out, where the detailed rings meet the far land.
    for (const char* name : {"Level4", "Level10", "Level23", "LevelBE1"})
        EXPECT_FALSE(scenery::previewPicture(name, {540, 960}, 1, "_wide", 8.0f).empty()) << name;
    for (const char* name : {"Level10", "Level23"})  // and on a tablet's wider screen
        EXPECT_FALSE(scenery::previewPicture(name, {768, 1024}, 1, "_wide_3x4", 8.0f).empty()) << name;
}
