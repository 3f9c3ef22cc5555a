/*
 * Each frame the number of touches picks the gesture: one pans, two pinch, and any other count
 * ends it. Both gestures act on the game camera and carry the scenery camera along if there is
 * one.
 */
#include "game/level/PinchZoomPan.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"

namespace ferlow {

bool PinchZoomPan::IsPointInside(const engine::Mesh& mesh, const glm::vec3& p) {
    const auto& idx = mesh.triangles;
    if (idx.size() < 3) return true;
    const auto& v = mesh.vertices;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        // An index past the vertices is a broken mesh; its triangle cannot bound anything.
        if (idx[t] >= v.size() || idx[t + 1] >= v.size() || idx[t + 2] >= v.size()) continue;
        const glm::vec3 &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len <= 0.0f) continue;  // a degenerate triangle has no plane
        // With faces wound outwards, a positive distance means the point is in front of this face,
        // and for a convex volume one such face is enough to be outside.
        if (glm::dot(n / len, p - a) > 0.0f) return false;
    }
    return true;
}

void PinchZoomPan::update() {
    const int touches = engine::Input::touchCount();
    if (touches == 1) {
        pan(engine::Input::touch(0).deltaPosition);
    } else if (touches == 2) {
        lastFramePanned = false;
        pinch();
        OnPinchZoomPanStarted();
    } else {
        lastFramePanned = false;
        OnPinchZoomPanEnded();
    }
}

void PinchZoomPan::pan(glm::vec2 fingerDelta) {
    const glm::vec2 panBy = -fingerDelta;
    // Returning here leaves lastFramePanned as it was, so a finger that pans and then rests before
    // lifting still counts as a pan.
    if (glm::length(panBy) <= PAN_DEAD_ZONE) return;
    if (engine::Camera* game = cameraGame.get()) {
        // The camera moves against the finger, so the board follows it: 50 pixels to the right
        // shift the camera by -0.5 in x.
        const glm::vec3 candidate = game->transform().position() +
                                    glm::vec3(panBy.x / PIXELS_PER_UNIT, panBy.y / PIXELS_PER_UNIT, 0.0f);
        const glm::vec3 local = transform().inverseTransformPoint(candidate);
        if (!boundingMesh || IsPointInside(*boundingMesh, local)) {
            game->transform().setPosition(candidate);
            if (engine::Camera* scenery = cameraScenery.get()) scenery->transform().setPosition(candidate);
        }
    }
    // Blocked by the volume or not, the finger was panning: its release must not count as a tap.
    lastFramePanned = true;
    OnPinchZoomPanStarted();
}

void PinchZoomPan::pinch() {
    const engine::Touch& t0 = engine::Input::touch(0);
    const engine::Touch& t1 = engine::Input::touch(1);
    // Taking each finger's delta off its position gives the distance one frame ago. From 200 down
    // to 180 pixels diff is 20, which at a speed of 0.1 takes an orthographic size of 5 to 7.
    const float previous = glm::length((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition));
    const float current = glm::length(t0.position - t1.position);
    const float diff = previous - current;  // fingers closing zoom out
    engine::Camera* game = cameraGame.get();
    if (!game) return;
    engine::Camera* cams[2] = {game, cameraScenery.get()};
    // The game camera's projection decides for both cameras.
    if (game->orthographic) {
        for (engine::Camera* cam : cams) {
            if (!cam) continue;
            float size = cam->orthographicSize + diff * orthoZoomSpeed;
            if (size > maxOrthoSize) size = maxOrthoSize;
            if (size < minOrthoSize) size = minOrthoSize;
            cam->orthographicSize = size;
        }
    } else {
        for (engine::Camera* cam : cams) {
            if (!cam) continue;
            cam->fieldOfView = std::clamp(cam->fieldOfView + diff * perspectiveZoomSpeed, 0.1f, 179.9f);
        }
    }
}

}  // namespace ferlow
