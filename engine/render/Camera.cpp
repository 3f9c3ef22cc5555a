/*
 * Keeps the list of enabled cameras and converts points between world, camera, viewport and screen
 * space. World points go through camera space to viewport fractions and then to pixels, and the
 * inverse functions undo these steps in reverse order. Both directions share halfExtentsAt() and
 * the pixel rectangle, which follows the current RenderTarget, so a point and its inverse must be
 * computed with the same target size.
 */
#include "engine/render/Camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/render/RenderTarget.hpp"

namespace engine {

namespace {
// Raw pointers in order of enabling, which main() falls back on. The static inside the function is
// built on first use, whatever the initialisation order of other globals.
std::vector<Camera*>& registry() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

void Camera::onEnable() {
    registry().push_back(this);
}
void Camera::onDisable() {
    std::erase(registry(), this);
}

Camera* Camera::main() {
    for (Camera* c : registry())
        if (c->object().tag() == "MainCamera") return c;
    return registry().empty() ? nullptr : registry().front();
}

const std::vector<Camera*>& Camera::allCameras() {
    // Kept between calls: a frame sorts into the same storage and allocates nothing.
    static std::vector<Camera*> out;
    // Sorting a copy leaves the registry in enabling order.
    out = registry();
    // Insertion sort: stable, in place, and there are only ever a few cameras.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j) std::swap(out[j], out[j - 1]);
    return out;
}

float Camera::pixelX() const {
    return rect.x * RenderTarget::width();
}
float Camera::pixelY() const {
    return rect.y * RenderTarget::height();
}
float Camera::pixelWidth() const {
    // At least one pixel, so aspect() and screenToViewportPoint() never divide by zero, even with
    // an empty rect.
    return std::max(1.0f, rect.width * RenderTarget::width());
}
float Camera::pixelHeight() const {
    return std::max(1.0f, rect.height * RenderTarget::height());
}

glm::vec3 Camera::worldToCameraPoint(const glm::vec3& world) const {
    const Transform& t = transform();
    glm::vec3 d = world - t.position();
    glm::quat q = t.rotation();
    return {glm::dot(d, q * glm::vec3(1, 0, 0)), glm::dot(d, q * glm::vec3(0, 1, 0)),
            glm::dot(d, q * glm::vec3(0, 0, 1))};
}

glm::vec2 Camera::halfExtentsAt(float z) const {
    // A perspective view widens linearly with z: 60 degrees at z = 10 gives a half height of 10 *
    // tan(30°), about 5.77.
    float halfH = orthographic ? orthographicSize : z * std::tan(glm::radians(fieldOfView) * 0.5f);
    return {halfH * aspect(), halfH};
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    glm::vec3 c = worldToCameraPoint(world);
    glm::vec2 h = halfExtentsAt(c.z);
    // A point level with the eye would give a zero half extent and a division by zero below.
    if (!orthographic && std::fabs(c.z) < 1e-6f) h = halfExtentsAt(1e-6f);
    return {0.5f + 0.5f * c.x / h.x, 0.5f + 0.5f * c.y / h.y, c.z};
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& v) const {
    glm::vec2 h = halfExtentsAt(v.z);
    glm::vec3 c((v.x - 0.5f) * 2.0f * h.x, (v.y - 0.5f) * 2.0f * h.y, v.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * c;
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& v) const {
    return {pixelX() + v.x * pixelWidth(), pixelY() + v.y * pixelHeight(), v.z};
}
glm::vec3 Camera::screenToViewportPoint(const glm::vec3& s) const {
    return {(s.x - pixelX()) / pixelWidth(), (s.y - pixelY()) / pixelHeight(), s.z};
}
glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}
glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(const glm::vec2& v) const {
    glm::vec3 nearPoint = viewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) return Ray(nearPoint, transform().forward());
    // The ray starts on the near plane and points away from the eye, so the near distance must not
    // be 0 or the direction has no length.
    return Ray(nearPoint, nearPoint - transform().position());
}
Ray Camera::screenPointToRay(const glm::vec2& s) const {
    glm::vec3 v = screenToViewportPoint({s.x, s.y, 0});
    return viewportPointToRay({v.x, v.y});
}

bool Camera::sees(const Bounds& b) const {
    const glm::vec3 c = worldToCameraPoint(b.center);
    const float r = glm::length(b.extents);
    if (c.z + r < nearClipPlane || c.z - r > farClipPlane) return false;
    const glm::vec2 h = halfExtentsAt(1.0f);
    if (orthographic) return !(c.x - r > h.x || c.x + r < -h.x || c.y - r > h.y || c.y + r < -h.y);
    // Side planes through the eye: outside when the centre is farther than r beyond one.
    const float kx = 1.0f / std::sqrt(1.0f + h.x * h.x), ky = 1.0f / std::sqrt(1.0f + h.y * h.y);
    return !((c.x - h.x * c.z) * kx > r || (-c.x - h.x * c.z) * kx > r || (c.y - h.y * c.z) * ky > r ||
             (-c.y - h.y * c.z) * ky > r);
}

}  // namespace engine
