#pragma once
// Draws the static meshes below its object (MeshRenderer::isStatic) merged into a few meshes:
// one per kind of face culling and square region of `regionSize` units, so scenery of hundreds
// of parts costs a handful of draw calls and cameras still skip the regions they cannot see.
// The merged meshes are in this object's space: the object may move, and they follow it.
//
// Only opaque meshes on the batch's own layer and without a light of their own merge (the
// others draw on their own, as do static meshes that are not below a batch). The batch is built anew at the
// end of a frame in which a static renderer below it was enabled or disabled (made, destroyed, shown,
// hidden); a static renderer must not move or change colour relative to this object while it is merged.
#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class MeshRenderer;

class StaticBatch : public Renderer {
public:
    float regionSize = 16.0f;

    // A static renderer below this object appeared or went.
    void markChanged() { changed_ = true; }
    // How many renderers the batch draws, and in how many meshes.
    size_t mergedRenderers() const { return merged_.size(); }
    size_t meshCount() const { return parts_.size(); }

    void lateUpdate() override;
    void onDisable() override;
    Bounds bounds() const override;
    void draw(CameraPass& pass) const override;

private:
    struct Part {
        std::shared_ptr<const Mesh> mesh;  // in this object's space
    };
    void rebuild();
    void release();

    bool changed_ = true;
    std::vector<Part> parts_;
    std::vector<Ref<MeshRenderer>> merged_;
};

}  // namespace engine
