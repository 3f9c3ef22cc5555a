#pragma once
// A camera looks along its object's +z with +y up and +x to the right.
//
// Sizes follow the picture being drawn (RenderTarget: the screen, or an off-screen frame).
//
// Spaces:
//   world     scene units
//   viewport  x, y from 0 to 1 across the camera's rect (0, 0 = bottom left); z = distance in
//             front of the camera along its forward axis, in world units
//   screen    pixels of the whole window, origin bottom left, y up; z as in viewport
//
// Cameras draw in ascending `depth` order, each only the renderers whose object layer is in
// `cullingMask`. Camera::main() is the enabled camera tagged "MainCamera", else the first
// enabled one.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/Bounds.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Ray.hpp"

namespace engine {

enum class CameraClear { SolidColor, DepthOnly, Nothing };

struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;  // fractions of the screen
};

class Camera : public Component {
public:
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height, world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClear clearFlags = CameraClear::SolidColor;
    Color backgroundColor = Color::rgb(0x31456b);
    unsigned cullingMask = ~0u;  // bit n set = draws layer n
    float depth = 0.0f;
    ViewportRect rect;

    void onEnable() override;
    void onDisable() override;

    static Camera* main();
    // Enabled cameras in drawing order (ascending depth, then order of enabling); valid until
    // the next call.
    static const std::vector<Camera*>& allCameras();

    bool drawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    // The camera's pixel rectangle on the screen (bottom-left origin).
    float pixelX() const;
    float pixelY() const;
    float pixelWidth() const;
    float pixelHeight() const;
    float aspect() const { return pixelWidth() / pixelHeight(); }

    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;
    // A ray from the near plane through the point (for an orthographic camera: parallel rays).
    Ray screenPointToRay(const glm::vec2& screen) const;
    Ray viewportPointToRay(const glm::vec2& viewport) const;

    // Camera-space position: x right, y up, z distance ahead.
    glm::vec3 worldToCameraPoint(const glm::vec3& world) const;
    // Half the view's width and height at distance z ahead (z is ignored when orthographic).
    glm::vec2 halfExtentsAt(float z) const;
    // False when the sphere around the box lies wholly outside the view volume.
    bool sees(const Bounds& b) const;
};

}  // namespace engine
