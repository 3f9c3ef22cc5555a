#pragma once
// One finger pans the level, two fingers zoom it. The camera may only pan to positions inside
// a closed convex volume (boundingMesh), so the player cannot lose the board. The game
// controller enables this component only while the level is playable and listens to its two
// events to keep the blocks from reacting while a gesture runs; lastFramePanned tells the tap
// input that the release of a finger ended a pan rather than a tap.
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/ui/Signal.hpp"

namespace ferlow {

class PinchZoomPan : public engine::Component {
public:
    // Set in a frame that panned; cleared in a frame with no touch or with two or more. It
    // belongs to the class and outlives the level scene.
    static inline bool lastFramePanned = false;

    engine::Ref<engine::Camera> cameraGame;
    engine::Ref<engine::Camera> cameraScenery;
    float perspectiveZoomSpeed = 0.1f;  // degrees of field of view per pixel of pinch
    float orthoZoomSpeed = 0.1f;        // orthographic size per pixel of pinch
    float maxOrthoSize = 8.0f;
    float minOrthoSize = 1.5f;
    // Raised in every frame that panned or pinched.
    engine::Signal<> OnPinchZoomPanStarted;
    // Raised in every frame with no touch or with three or more.
    engine::Signal<> OnPinchZoomPanEnded;
    // Closed convex volume in this object's local space, faces wound outwards. Without one the
    // camera pans freely.
    std::shared_ptr<const engine::Mesh> boundingMesh;

    // Pixels of finger travel per world unit of pan, whatever the zoom.
    static constexpr float PIXELS_PER_UNIT = 100.0f;
    // A one-finger move of this many pixels or less in a frame is a resting finger, not a pan.
    static constexpr float PAN_DEAD_ZONE = 5.0f;

    // Whether localPoint lies inside the closed convex mesh: behind (or on) the plane of every
    // triangle. A mesh with fewer than three indices bounds nothing, so everything is inside.
    static bool IsPointInside(const engine::Mesh& mesh, const glm::vec3& localPoint);

    void update() override;

private:
    void pan(glm::vec2 fingerDelta);
    void pinch();
};

}  // namespace ferlow
