/*
 * Fills a Frame for the given size: each camera collects the visible renderers on its layers into
 * a pass, then the canvases paint into the draw list. The totals are returned as FrameStats.
 */
#include "engine/render/FrameRenderer.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderTarget.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

FrameStats FrameRenderer::build(Frame& out, int width, int height) {
    RenderTarget::Scope target(width, height);
    out.width = width;
    out.height = height;
    out.ui.clear(width, height);
    // Old passes stay in the vector so their buffers can be reused; passCount alone says how many
    // are valid.
    out.passCount = 0;
    FrameStats stats;
    for (Camera* cam : Camera::allCameras()) {
        ++stats.cameras;
        if (out.passes.size() <= out.passCount) out.passes.emplace_back();
        CameraPass& pass = out.passes[out.passCount++];
        pass.begin(*cam, width, height);
        for (Renderer* r : Renderer::all()) {
            if (r->batched() || !cam->drawsLayer(r->object().layer())) continue;
            const Bounds b = r->bounds();
            if (!cam->sees(b)) continue;
            // The group opens before draw, so what the renderer adds falls under its sorting
            // order, depth and ambient flag.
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
