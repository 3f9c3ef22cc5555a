#pragma once
// The level runtime as the level scene uses it: LevelPlayer with its opening and closing
// sequences played out.
//
// Opening: the level's decorative scene is loaded beside the level scene, lined up with the
// grid and filled by its scenery generator; the game camera is fitted to the grid and the
// controller hears that the level is loaded. When the loading screen has gone, the ground piece
// rises and the camera zooms to its play size.
//
// Closing, once the grid is solved: the camera goes back to its fitted view, the blocks land,
// then by level type a vehicle drives the route (roads), three pins rise on it (pipes) or the
// route lights up and spheres glow (neon); the level-completed banner follows.
//
// Both cameras always get the same changes, so the decoration and the blocks show one view.
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/render/Bounds.hpp"
#include "engine/task/Task.hpp"
#include "game/level/LevelPlayer.hpp"

namespace engine {
class Renderer;
}

namespace ferlow {

class SequencedLevelPlayer : public LevelPlayer {
public:
    static inline const std::string LEVEL_OVERLAY = "Level Overlay";
    static inline const std::string LEVEL_OVERLAY_2 = "Level Overlay 2";
    static inline const std::string NEON_SPHERE_TAG = "NeonSphere";
    // The opening zooms in to this size at the most...
    static constexpr float PLAY_ORTHO_SIZE = 2.5f;
    static constexpr float FIT_MARGIN = 0.1f;
    // ...and never so far that the board leaves the view: on a portrait screen a size of 2.5
    // shows under three columns, so boards of four to seven columns would start half hidden.
    // The play view keeps the whole board in sight with this margin, and a swap level's strip
    // above the bottom band of the view where the controls stand.
    static constexpr float PLAY_MARGIN = 0.03f;
    static constexpr float PLAY_CONTROLS_MARGIN = 0.16f;
    // How long the opening waits for the decorative scene's "Level Overlay" before it goes on
    // without decoration (a scene without one would otherwise keep the loading screen up forever).
    static constexpr float OVERLAY_WAIT_LIMIT = 10.0f;
    // The camera fit gives up at this size rather than grow without end (a box behind the camera
    // never fits).
    static constexpr float MAX_FIT_SIZE = 500.0f;

    // Fits cameraGame's orthographic size to the renderer's world box with a margin (a fraction
    // of the view) on every side, in steps of 0.1 from 1.1; cameraScenery gets the same size.
    float adjustCameraSize(engine::Renderer& renderer, float margin);
    float adjustCameraSize(const engine::Bounds& box, float margin, float bottomMargin);
    // Fits both views to the screen as it is now: the whole grid (saveOrthosize: loading and
    // closing) and the board with its strip (playOrthosize). The camera is left at the first.
    // False without a game camera or a bounding box.
    bool fitCamera();
    // Fits again when the screen changed size (a resized window), in play and in the closing.
    void lateUpdate() override;
    // The ground piece rises and the camera zooms to its play size (nothing without the piece).
    void startPreliminaryAnimation();
    void UpdateOrthographicCameraSize(float value);
    void UpdateOrthographicCameraPosition(glm::vec3 value);

    // The size the opening zooms to: PLAY_ORTHO_SIZE, or the board's snug fit if that is larger.
    float playOrthosize = PLAY_ORTHO_SIZE;

    // The route's world points (one per step of the solver's trail).
    std::vector<glm::vec3> routePoints() const;

protected:
    engine::Task completeLoad(std::string sceneName, glm::vec3 offset,
                              std::function<void()> loadCompletedCallback) override;
    engine::Task resetCameraZoom() override;
    engine::Task landOnZero(float howMuch) override;
    engine::Task moveThing(std::string thingId) override;
    engine::Task popNewThings() override;
    engine::Task neonEffect() override;
    engine::Task neonSphere() override;

private:
    glm::ivec2 fittedScreen_{0};  // the screen size the fits were made for; none yet
    bool playView_ = false;       // the opening zoomed to the play view
};

}  // namespace ferlow
