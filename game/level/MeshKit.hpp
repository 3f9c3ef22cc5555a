#pragma once
// Builds the low-poly models of the level scene (blocks, vehicles, pins) as one tinted mesh
// each, every face as the plain quad or fan it is (the depth buffer sorts them out).
//
// Model axes: x right, y up, z away from the camera (the grid's "up" side).
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Color.hpp"
#include "engine/render/Mesh.hpp"

namespace ferlow {

class MeshKit {
public:
    // Another mesh, transformed, tinted.
    MeshKit& add(const engine::Mesh& mesh, const glm::mat4& transform, engine::Color tint);
    // An axis-aligned box.
    MeshKit& box(glm::vec3 center, glm::vec3 size, engine::Color tint);
    // A box turned about y by degrees.
    MeshKit& box(glm::vec3 center, glm::vec3 size, float yawDegrees, engine::Color tint);
    // Only the four upright faces of a box (its top is drawn by top(); its bottom is never seen).
    MeshKit& sides(glm::vec3 center, glm::vec3 size, engine::Color tint);
    // A flat, upward face at height y cut along the given x and z breakpoints, each cell
    // coloured by its centre (cells of one colour side by side become one).
    MeshKit& top(std::vector<float> xs, std::vector<float> zs, float y,
                 const std::function<engine::Color(float x, float z)>& colour);
    // A round tube from a to b; closed ends unless `caps` is off (for
    // pipes whose ends a flange or the next piece hides).
    MeshKit& tube(glm::vec3 a, glm::vec3 b, float radius, engine::Color tint, int sides = 8,
                  bool caps = true);
    // Upright shapes standing on `base` (their lowest point).
    MeshKit& cylinder(glm::vec3 base, float radius, float height, engine::Color tint, int sides = 12);
    MeshKit& cone(glm::vec3 base, float radius, float height, engine::Color tint, int sides = 12);
    MeshKit& sphere(glm::vec3 center, float radius, engine::Color tint, int rings = 6, int segments = 10);
    // One flat four-sided face, wound so that it faces `outward` (the renderer skips faces
    // turned away from the camera).
    MeshKit& face(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, engine::Color tint, glm::vec3 outward) {
        quad(a, b, c, d, tint, outward);
        return *this;
    }
    // One flat convex face through the corners (in order round it), facing `outward`.
    MeshKit& polygon(const std::vector<glm::vec3>& corners, engine::Color tint, glm::vec3 outward);
    // A wheel: a short tube along x.
    MeshKit& wheel(glm::vec3 center, float radius, float width, engine::Color tire, engine::Color hub);

    const engine::Mesh& mesh() const { return mesh_; }
    std::shared_ptr<engine::Mesh> build() const;

private:
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, engine::Color tint, glm::vec3 outward);
    void patch(glm::vec3 origin, glm::vec3 u, glm::vec3 v, engine::Color tint, glm::vec3 outward);
    engine::Mesh mesh_;
};

}  // namespace ferlow
