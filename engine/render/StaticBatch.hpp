#pragma once
// Draws the static renderers below its object (Renderer::isStatic) merged: meshes into one mesh
// per kind of face culling and square region of `regionSize` units, flat quads (blob shadows)
// into one quad batch per picture, blend and sorting order. Scenery of hundreds of parts costs
// a handful of draw calls and cameras still skip the regions they cannot see. What is merged is
// in this object's space: the object may move, and it follows.
//
// Only opaque meshes without a light of their own and flat (not billboard) sprites, on the
// batch's own layer, merge (the others draw on their own, as do static renderers that are not
// below a batch). The batch is built anew at the end of a frame in which a static renderer
// below it was enabled or disabled (made, destroyed, shown, hidden); a static renderer must not
// move or change colour relative to this object while it is merged.
#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/QuadBatch.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class StaticBatch : public Renderer {
public:
    float regionSize = 16.0f;

    // A static renderer below this object appeared or went.
    void markChanged() { changed_ = true; }
    // How many renderers the batch draws, and in how many meshes and quad batches.
    size_t mergedRenderers() const { return merged_.size(); }
    size_t meshCount() const { return meshes_.size(); }
    size_t quadBatchCount() const { return quads_.size(); }

    void lateUpdate() override;
    void onDisable() override;
    Bounds bounds() const override;
    void draw(CameraPass& pass) const override;

private:
    struct Quads {
        std::shared_ptr<const QuadBatch> batch;  // in this object's space
        int sortingOrder;
    };
    void rebuild();
    void release();

    bool changed_ = true;
    std::vector<std::shared_ptr<const Mesh>> meshes_;  // in this object's space
    std::vector<Quads> quads_;
    std::vector<Ref<Renderer>> merged_;
};

}  // namespace engine
