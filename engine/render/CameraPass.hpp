#pragma once
// What one camera draws in one frame, for the GPU: meshes (drawn with a depth buffer, opaque
// ones first), quads and billboards (transparent, drawn after the opaque pass back to front),
// and screen overlays (a full-viewport wash over everything the camera drew). Renderers add
// their parts; the frame's renderer draws them. Passes are reused frame after frame, so a
// steady scene allocates nothing here.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/BlendMode.hpp"
#include "engine/render/Bounds.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/QuadBatch.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {

class Camera;
enum class CameraClear;

class CameraPass {
public:
    struct MeshPart {
        std::shared_ptr<const Mesh> mesh;
        glm::mat4 model;
        Color color, emission;
        bool cullBackFaces;
        bool ambient;  // of an ambient renderer (a rotor, a bobbing marker)
    };
    struct QuadPart {
        glm::vec3 corners[4];  // bottom-left, bottom-right, top-right, top-left
        std::shared_ptr<Texture> texture;
        glm::vec4 uv;  // u0, v0 (top), u1, v1 (bottom)
        Color color;
        BlendMode blend;
        bool ambient;
    };
    struct QuadBatchPart {
        std::shared_ptr<const QuadBatch> batch;
        glm::mat4 model;
    };
    struct OverlayPart {
        std::shared_ptr<Texture> texture;
        glm::vec4 uv;
        Color color;
    };
    // A part that blends: a mesh that is not opaque, a quad or a batch of quads; drawn in
    // ascending order, then far to near.
    enum class Kind : std::uint8_t { Mesh, Quad, QuadBatch };
    struct Blended {
        int order;
        float group, depth;
        std::uint32_t index;  // into the parts of its kind
        Kind kind;
        std::uint32_t sequence;  // order of adding: keeps equal keys stable
    };

    CameraPass() = default;
    // Starts the pass of a camera for a picture of the given size (what was added before goes).
    void begin(const Camera& camera, int targetWidth, int targetHeight);

    const Camera& camera() const { return *camera_; }
    // Camera-space point (x right, y up, z ahead).
    glm::vec3 toCamera(const glm::vec3& world) const;
    glm::vec3 cameraRight() const { return right_; }
    glm::vec3 cameraUp() const { return up_; }
    glm::vec3 cameraForward() const { return forward_; }
    glm::vec3 cameraPosition() const { return position_; }
    bool orthographic() const { return ortho_; }

    // The sorting group of what is added next: a sorting order and a distance (the renderer's),
    // and whether it is ambient (Renderer::ambient).
    void beginGroup(int sortingOrder, float depth, bool ambient = false) {
        groupOrder_ = sortingOrder;
        groupDepth_ = depth;
        groupAmbient_ = ambient;
    }
    // Flat-shaded lit mesh.
    void addMesh(const std::shared_ptr<const Mesh>& mesh, const glm::mat4& localToWorld, const Color& color,
                 const Color& emission);
    // A quad from four world corners (bottom-left, bottom-right, top-right, top-left).
    // ownGroup: sorted on its own distance (particles), not the renderer's.
    void addQuad(const glm::vec3 corners[4], const std::shared_ptr<Sprite>& sprite, const Color& color,
                 BlendMode blend, float depthBias = 0.0f, bool ownGroup = false);
    // A camera-facing quad of a world size around a world centre, turned by `degrees` on screen.
    void addBillboard(const glm::vec3& center, const glm::vec2& size, const std::shared_ptr<Sprite>& sprite,
                      const Color& color, BlendMode blend, float degrees = 0.0f, float depthBias = 0.0f,
                      bool ownGroup = false);
    // Quads merged once (their corners in the batch's own space, placed by localToWorld), sorted
    // as one part of the current group.
    void addQuadBatch(const std::shared_ptr<const QuadBatch>& batch, const glm::mat4& localToWorld);
    // A picture (or plain colour, sprite null) over the camera's whole viewport, after everything
    // else the camera draws, in the order added.
    void addOverlay(const std::shared_ptr<Sprite>& sprite, const Color& color);

    // The pixels (origin bottom left, within the viewport) that world points fall on; the whole
    // viewport when one lies behind a perspective camera. Empty (w or h 0) when none is inside.
    PixelRect screenArea(const glm::vec3* points, size_t count) const;
    PixelRect screenArea(const Bounds& world) const;

    // Sorts the blended parts for drawing.
    void finish();
    size_t primitiveCount() const { return opaque_.size() + blended_.size() + overlays_.size(); }

    // For the renderer.
    int viewportX = 0, viewportY = 0, viewportW = 0, viewportH = 0;  // pixels, origin bottom left
    CameraClear clear{};
    Color clearColor;
    glm::mat4 viewProjection{1.0f};
    glm::vec3 lightDirection{0.0f};
    Color lightColor;
    float ambient = 0.45f;
    const std::vector<MeshPart>& opaqueMeshes() const { return opaque_; }
    const std::vector<MeshPart>& blendedMeshes() const { return blendedMeshes_; }
    const std::vector<QuadPart>& quads() const { return quads_; }
    const std::vector<QuadBatchPart>& quadBatches() const { return quadBatches_; }
    const std::vector<Blended>& blended() const { return blended_; }
    const std::vector<OverlayPart>& overlays() const { return overlays_; }

private:
    bool visible(const glm::vec3& cameraSpace) const {
        return cameraSpace.z >= near_ && cameraSpace.z <= far_;
    }

    const Camera* camera_ = nullptr;
    glm::vec3 position_{0.0f}, right_{1, 0, 0}, up_{0, 1, 0}, forward_{0, 0, 1};
    bool ortho_ = false;
    float near_ = 0.3f, far_ = 1000.0f;
    std::vector<MeshPart> opaque_, blendedMeshes_;
    std::vector<QuadPart> quads_;
    std::vector<QuadBatchPart> quadBatches_;
    std::vector<Blended> blended_;
    std::vector<OverlayPart> overlays_;
    int groupOrder_ = 0;
    float groupDepth_ = 0;
    bool groupAmbient_ = false;
};

}  // namespace engine
