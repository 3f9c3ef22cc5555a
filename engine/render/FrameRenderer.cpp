#include "engine/render/FrameRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/CameraPass.hpp"
#include "engine/render/RenderTarget.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

namespace {
// Cheap rejection of renderers whose bounds lie wholly outside an orthographic view.
bool outsideOrtho(const Camera& cam, const Bounds& b) {
    glm::vec3 c = cam.worldToCameraPoint(b.center);
    float r = glm::length(b.extents);
    glm::vec2 h = cam.halfExtentsAt(1.0f);
    return c.x - r > h.x || c.x + r < -h.x || c.y - r > h.y || c.y + r < -h.y || c.z + r < cam.nearClipPlane ||
           c.z - r > cam.farClipPlane;
}
}  // namespace

FrameStats FrameRenderer::build(DrawList& out, int width, int height) {
    RenderTarget::Scope target(width, height);
    out.clear(width, height);
    FrameStats stats;
    auto cams = Camera::allCameras();
    if (cams.empty()) out.fill({0, 0, width, height}, Color::black());
    for (Camera* cam : cams) {
        ++stats.cameras;
        int px = static_cast<int>(std::lround(cam->pixelX())), pw = static_cast<int>(std::lround(cam->pixelWidth()));
        int ph = static_cast<int>(std::lround(cam->pixelHeight()));
        int py = height - static_cast<int>(std::lround(cam->pixelY())) - ph;
        if (cam->clearFlags == CameraClear::SolidColor) out.fill({px, py, pw, ph}, cam->backgroundColor);
        out.setClip(PixelRect{px, py, pw, ph});
        CameraPass pass(*cam, width, height);
        for (Renderer* r : Renderer::all()) {
            if (!cam->drawsLayer(r->object().layer())) continue;
            Bounds b = r->bounds();
            if (cam->orthographic && outsideOrtho(*cam, b)) continue;
            pass.beginGroup(r->sortingOrder, pass.toCamera(b.center).z);
            r->draw(pass);
            ++stats.renderers;
        }
        pass.flush(out);
        out.setClip(std::nullopt);
    }
    Canvas::paintAll(out, width, height);
    stats.triangles = out.triangleCount();
    stats.commands = out.commands.size();
    return stats;
}

}  // namespace engine
