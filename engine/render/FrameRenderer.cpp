#include "engine/render/FrameRenderer.hpp"

#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderTarget.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

namespace {
// Whether a sphere around the bounds lies wholly outside the camera's view volume.
bool outsideView(const Camera& cam, const Bounds& b) {
    const glm::vec3 c = cam.worldToCameraPoint(b.center);
    const float r = glm::length(b.extents);
    if (c.z + r < cam.nearClipPlane || c.z - r > cam.farClipPlane) return true;
    const glm::vec2 h = cam.halfExtentsAt(1.0f);
    if (cam.orthographic) return c.x - r > h.x || c.x + r < -h.x || c.y - r > h.y || c.y + r < -h.y;
    // Side planes through the eye: outside when the centre is farther than r beyond one.
    const float kx = 1.0f / std::sqrt(1.0f + h.x * h.x), ky = 1.0f / std::sqrt(1.0f + h.y * h.y);
    return (c.x - h.x * c.z) * kx > r || (-c.x - h.x * c.z) * kx > r || (c.y - h.y * c.z) * ky > r ||
           (-c.y - h.y * c.z) * ky > r;
}
}  // namespace

FrameStats FrameRenderer::build(Frame& out, int width, int height) {
    RenderTarget::Scope target(width, height);
    out.width = width;
    out.height = height;
    out.ui.clear(width, height);
    out.passCount = 0;
    FrameStats stats;
    for (Camera* cam : Camera::allCameras()) {
        ++stats.cameras;
        if (out.passes.size() <= out.passCount) out.passes.emplace_back();
        CameraPass& pass = out.passes[out.passCount++];
        pass.begin(*cam, width, height);
        for (Renderer* r : Renderer::all()) {
            if (!cam->drawsLayer(r->object().layer())) continue;
            const Bounds b = r->bounds();
            if (outsideView(*cam, b)) continue;
            pass.beginGroup(r->sortingOrder, pass.toCamera(b.center).z, r->ambient());
            r->draw(pass);
            ++stats.renderers;
        }
        pass.finish();
        stats.primitives += pass.primitiveCount();
    }
    Canvas::paintAll(out.ui, width, height);
    stats.uiTriangles = out.ui.triangleCount();
    stats.uiCommands = out.ui.commands.size();
    return stats;
}

}  // namespace engine
