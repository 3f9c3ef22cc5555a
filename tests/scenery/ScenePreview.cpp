/*
 * Renders one decorative scene in a headless app and saves the picture. previewPicture registers a
 * scene with the camera, a light and a floor of tiles, starts the app, loads the named scene on
 * top, then runs its generator before taking the screenshot. LevelGrid is how the generator reads
 * the level. An app that does not start, a missing overlay object or a failed write gives an empty
 * path, while an overlay without an Autogen is still pictured.
 */
#include "scenery/ScenePreview.hpp"

#include <cstdlib>
#include <filesystem>

#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Screenshot.hpp"
#include "game/level/scenery/Autogen.hpp"
#include "game/level/scenery/DecorativeScenes.hpp"

namespace scenery {

using namespace engine;
using namespace ferlow;

namespace {

// With a null level each cell reads as STRAIGHT. The pointer is not owned, so the level must
// outlive the grid.
struct LevelGrid {
    struct Cell {
        ElementType type;
    };
    const LevelFile* level;
    int w, h;
    int getGridWidth() const { return w; }
    int getGridHeight() const { return h; }
    Cell getGridElement(int x, int y) const {
        return {level ? level->cell(x, y).type : ElementType::STRAIGHT};
    }
};

}  // namespace

std::string previewPicture(const std::string& name, glm::ivec2 size, std::uint32_t seed,
                           const std::string& suffix, float orthoSize) {
    const auto level = DecorativeScenes::levelOf(name);
    const glm::ivec2 grid = DecorativeScenes::gridSizeOf(name);
    HeadlessApp app(size);
    auto& scenes = SceneManager::instance();
    scenes.addToBuildList("Preview", [grid, size, orthoSize]() {
        SceneObject& camObj = SceneObject::create("CameraScenery");
        Camera& cam = camObj.addComponent<Camera>();
        cam.orthographic = true;
        // The camera draws this layer alone, so the tiles below must be put on it too or they
        // would be missing from the picture.
        cam.cullingMask = 1u << DecorativeScenes::SCENERY_LAYER;
        const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
        // Half the visible height, set so that the width holds the grid plus 1.4 units: 6 columns
        // at 1080x1920 give an aspect of 0.5625 and 7.4 / 0.5625 / 2, about 6.58.
        cam.orthographicSize =
            orthoSize > 0 ? orthoSize : (static_cast<float>(grid.x) + 1.4f) / aspect * 0.5f;
        camObj.transform().setRotation(Transform::euler({55, 0, 0}));
        // Tiles sit at whole coordinates from 0, so 6 columns have their middle at 2.5, not 3.
        const glm::vec3 centre((grid.x - 1) * 0.5f, 0.5f, (grid.y - 1) * 0.5f);
        camObj.transform().setPosition(centre - camObj.transform().forward() * 40.0f);
        SceneObject& sun = SceneObject::create("Sun");
        sun.addComponent<Light>().ambient = 0.5f;
        sun.transform().setRotation(Transform::euler({50, -30, 0}));
        // Stand-ins for the level's blocks, raised as during play.
        auto tile = Mesh::roundedTile(0.94f, 0.9f, 0.94f, 0.12f);
        for (int x = 0; x < grid.x; ++x)
            for (int z = 0; z < grid.y; ++z) {
                SceneObject& t = SceneObject::create("Block");
                t.setLayer(DecorativeScenes::SCENERY_LAYER);
                t.transform().setPosition({x, 0.55f, z});
                t.addComponent<MeshRenderer>(tile, Color::rgb((x + z) % 2 ? 0x5b6070 : 0x646a7c));
            }
    });
    registerDecorativeScenes();
    if (!app.start()) return "";
    scenes.loadSceneAdditive(name);
    app.step();
    SceneObject* overlay = SceneObject::find("Level Overlay");
    SceneObject* board = SceneObject::find("Level Overlay 2");
    if (!overlay || !board) return "";
    if (Autogen* a = overlay->component<Autogen>()) {
        // Seeded just before the run, so that the seed sets the generator's starting state.
        a->random.seed(seed);
        a->Autogenerate(LevelGrid{level ? &*level : nullptr, grid.x, grid.y}, glm::vec3(0.0f));
    }
    board->transform().setPosition({0, 0, 0});  // risen, as during play
    app.step(3);
    const char* bin = std::getenv("FERLOW_BINARY_DIR");
    const std::filesystem::path dir = std::filesystem::path(bin ? bin : ".") / "test-output" / "scenery";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / (name + suffix + ".png")).string();
    return writeScreenshot(path, size.x, size.y) ? path : "";
}

}  // namespace scenery
