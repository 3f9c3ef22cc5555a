/*
 * Measures the board on the canvas by projecting the bounds of each block's renderers through the
 * game camera and growing one box around the results. The grid and the strip are measured
 * separately, so a caller that needs both has to join the two.
 */
#include "game/level/BoardOnScreen.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/level/LevelPlayer.hpp"

namespace ferlow {

namespace {

struct Box {
    // Starts inside out, so the first corner added sets both ends. If nothing is added, lo stays
    // above hi, which is how rect tells an empty box.
    glm::vec2 lo{1e9f}, hi{-1e9f};
    void add(const engine::Camera& camera, const engine::SceneObject* block) {
        if (!block) return;
        for (const engine::Renderer* r : block->componentsInChildren<engine::Renderer>()) {
            const engine::Bounds b = r->bounds();
            // The bits of i pick min or max per axis: i = 5 takes max x, min y and max z. All
            // eight corners are needed, as a tilted camera can put any of them outermost.
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 corner((i & 1) ? b.max().x : b.min().x, (i & 2) ? b.max().y : b.min().y,
                                       (i & 4) ? b.max().z : b.min().z);
                const glm::vec3 s = camera.worldToScreenPoint(corner);
                const glm::vec2 c = engine::Canvas::screenToCanvas({s.x, s.y});
                lo = glm::min(lo, c);
                hi = glm::max(hi, c);
            }
        }
    }
    std::optional<engine::Rect> rect() const {
        if (lo.x > hi.x) return std::nullopt;
        return engine::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
};

}  // namespace

std::optional<engine::Rect> BoardOnScreen::grid(const LevelPlayer& player) {
    const engine::Camera* camera = player.view().cameraGame.get();
    if (!camera) return std::nullopt;
    Box box;
    const Grid& g = player.grid;
    for (int x = 0; x < g.getGridWidth(); ++x)
        for (int y = 0; y < g.getGridHeight(); ++y)
            box.add(*camera, g.getGridElement(x, y).sceneobject.get());
    return box.rect();
}

std::optional<engine::Rect> BoardOnScreen::strip(const LevelPlayer& player) {
    const engine::Camera* camera = player.view().cameraGame.get();
    if (!camera) return std::nullopt;
    Box box;
    for (int x = 0; x < player.grid.getStripWidth(); ++x)
        box.add(*camera, player.grid.getStripElement(x).sceneobject.get());
    return box.rect();
}

}  // namespace ferlow
