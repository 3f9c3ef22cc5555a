#pragma once
// A triangle mesh in its own (local) space: positions and a triangle index list. Faces are
// wound so that cross(b - a, c - a) points out of the shape; the renderer shades both sides,
// so winding matters only to code that asks "inside or outside" (the camera's bounding volume).
// Meshes are shared: renderers hold a std::shared_ptr<const Mesh>.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Bounds.hpp"
#include "engine/render/Color.hpp"

namespace engine {

class Mesh {
public:
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> triangles;  // three indices per triangle
    // Optional: one tint per triangle, multiplied with the renderer's colour (lane marks on an
    // asphalt tile without a second renderer). Empty means no tints.
    std::vector<Color> triangleTints;
    // A closed shape shows only the faces turned to the camera (the others are hidden behind
    // them anyway, and skipping them halves the drawing). Open shapes (quads) show both sides.
    bool doubleSided = false;

    size_t triangleCount() const { return triangles.size() / 3; }
    // Box around every vertex, in local space; recalculated by the primitives and recalculateBounds.
    const Bounds& bounds() const { return bounds_; }
    void recalculateBounds();
    // False when an index points past the vertices or the index count is not a multiple of 3.
    bool isValid() const;

    // Appends another mesh (moved by offset); tints are kept when either side has them.
    void append(const Mesh& other, const glm::vec3& offset = glm::vec3(0.0f),
                const Color& tint = Color::white());

    // Primitives, centred on the origin. Segment counts are clamped to sensible minimums.
    // Box of the given size.
    static std::shared_ptr<Mesh> box(const glm::vec3& size = glm::vec3(1.0f));
    // A board tile: a box of width (x) × height (y) × depth (z) whose four vertical edges are
    // rounded with the given radius.
    static std::shared_ptr<Mesh> roundedTile(float width = 1.0f, float height = 0.2f, float depth = 1.0f,
                                             float radius = 0.12f, int cornerSegments = 4);
    // Upright (along y) cylinder, from -height/2 to +height/2.
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
    // Cone with its base at -height/2 and its tip at +height/2.
    static std::shared_ptr<Mesh> cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int rings = 8, int segments = 12);
    // Quad in the x-y plane, facing -z (towards a camera that looks along +z).
    static std::shared_ptr<Mesh> quad(float width = 1.0f, float height = 1.0f);
    // A flat outline in the x-z plane (a simple polygon, either turning sense) extruded along y
    // from 0 to height. The caps are triangulated by ear clipping, so concave outlines work.
    static std::shared_ptr<Mesh> extrudedPolygon(const std::vector<glm::vec2>& outlineXZ, float height);

private:
    Bounds bounds_;
};

}  // namespace engine
