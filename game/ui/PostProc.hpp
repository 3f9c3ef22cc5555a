#pragma once
// Passes the picture of the camera on the same object through a material, after everything
// that camera draws: a full-screen pass (the wash, then the vignette) over that camera's whole
// viewport, and only into that camera's picture.
#include <limits>
#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "game/ui/PostProcMaterial.hpp"

namespace ferlow {

class PostProc : public engine::Renderer {
public:
    float intensity = 1.0f;  // kept for the scenes; the pass reads the material
    PostProcMaterial material;
    std::shared_ptr<engine::Texture> myRenderTexture;  // not used: the pass draws in place
    engine::Ref<engine::Camera> cam;                   // taken at start

    // After every other renderer, whatever order the scene gives them.
    PostProc() { sortingOrder = std::numeric_limits<int>::max(); }
    void start() override;
    engine::Bounds bounds() const override;
    void draw(engine::CameraPass& pass) const override;
};

}  // namespace ferlow
