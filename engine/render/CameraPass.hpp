#pragma once
// What one camera draws in one frame. Renderers add world triangles and quads; flush() sorts
// them back to front by their distance from the camera (painter's order per primitive, fine for
// our scene sizes) and writes them into the draw list, merging neighbours into batches.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Color.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {

class Camera;

class CameraPass {
public:
    CameraPass(const Camera& camera, int targetWidth, int targetHeight);

    const Camera& camera() const { return camera_; }
    // Camera-space point (x right, y up, z ahead) and its pixel position (y down).
    glm::vec3 toCamera(const glm::vec3& world) const;
    glm::vec2 toPixel(const glm::vec3& cameraSpace) const;
    glm::vec3 cameraRight() const { return right_; }
    glm::vec3 cameraUp() const { return up_; }

    // The sorting group of what is added next: a sorting order and a distance (the renderer's).
    void beginGroup(int sortingOrder, float depth) {
        groupOrder_ = sortingOrder;
        groupDepth_ = depth;
    }
    // Flat-shaded mesh.
    void addMesh(const Mesh& mesh, const glm::mat4& localToWorld, const Color& color, const Color& emission);
    // A quad from four world corners (bottom-left, bottom-right, top-right, top-left).
    // ownGroup: sorted on its own distance (particles), not the renderer's.
    void addQuad(const glm::vec3 corners[4], const std::shared_ptr<Sprite>& sprite, const Color& color,
                 BlendMode blend, float depthBias = 0.0f, bool ownGroup = false);
    // A camera-facing quad of a world size around a world centre, turned by `degrees` on screen.
    void addBillboard(const glm::vec3& center, const glm::vec2& size, const std::shared_ptr<Sprite>& sprite,
                      const Color& color, BlendMode blend, float degrees = 0.0f, float depthBias = 0.0f,
                      bool ownGroup = false);

    void flush(DrawList& out);
    size_t primitiveCount() const { return items_.size(); }

private:
    struct Tri {
        glm::vec2 p[3];
        Color color;
    };
    struct Quad {
        glm::vec2 p[4];
        std::shared_ptr<Texture> texture;
        glm::vec4 uv;
        Color color;
        BlendMode blend;
    };
    struct Item {
        int order;
        float group;
        float depth;
        std::uint32_t index;
        bool quad;
    };
    bool visible(const glm::vec3& c) const;

    const Camera& camera_;
    int targetHeight_;
    glm::vec3 position_, right_, up_, forward_;
    bool ortho_;
    float near_, far_;
    float px_, py_, pw_, ph_;
    float halfW_, halfH_;  // ortho: half extents; perspective: tan of half angles
    glm::vec3 lightDir_;
    Color lightColor_;
    float ambient_;
    std::vector<Tri> tris_;
    std::vector<Quad> quads_;
    std::vector<Item> items_;
    int groupOrder_ = 0;
    float groupDepth_ = 0;
};

}  // namespace engine
