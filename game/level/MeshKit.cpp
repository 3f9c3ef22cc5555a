/*
 * Appends flat-tinted shapes to one growing mesh, mesh_. Whatever the shape, its data is written
 * by quad(), polygon(), add() or the end caps in tube(); the other methods only work out positions
 * and call those. Each writer notes the vertex count before it appends and offsets its indices by
 * it, so shapes can be added in any order, and each pushes one tint per triangle, which keeps
 * triangleTints in step with triangles. Winding is chosen by testing a face normal against an
 * outward direction, except in add(), which keeps the winding it is given. build() hands out a
 * copy with its bounds worked out.
 */
#include "game/level/MeshKit.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace ferlow {

void MeshKit::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, engine::Color tint,
                   glm::vec3 outward) {
    auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
    mesh_.vertices.insert(mesh_.vertices.end(), {a, b, c, d});
    // Wind both triangles so that cross(b - a, c - a) points out of the shape.
    bool flip = glm::dot(glm::cross(b - a, c - a), outward) < 0;
    if (flip)
        mesh_.triangles.insert(mesh_.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else
        mesh_.triangles.insert(mesh_.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    // One tint for each of the two triangles: add() and build() rely on there being as many tints
    // as triangles.
    mesh_.triangleTints.push_back(tint);
    mesh_.triangleTints.push_back(tint);
}

// Spans a parallelogram from one corner and two edge vectors. The order of u and v does not
// matter, as quad() winds by outward.
void MeshKit::patch(glm::vec3 origin, glm::vec3 u, glm::vec3 v, engine::Color tint, glm::vec3 outward) {
    quad(origin, origin + u, origin + u + v, origin + v, tint, outward);
}

// Fans out from corner 0, so n corners give n - 2 triangles: five give (0,1,2), (0,2,3) and
// (0,3,4). The fan covers the face exactly only if it is convex, and the winding is judged from
// the first three corners, so those must not lie on one line. Fewer than three corners add
// nothing.
MeshKit& MeshKit::polygon(const std::vector<glm::vec3>& corners, engine::Color tint, glm::vec3 outward) {
    if (corners.size() < 3) return *this;
    const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
    mesh_.vertices.insert(mesh_.vertices.end(), corners.begin(), corners.end());
    const bool flip = glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), outward) < 0;
    for (std::uint32_t k = 1; k + 1 < corners.size(); ++k) {
        mesh_.triangles.insert(mesh_.triangles.end(),
                               {base, base + (flip ? k + 1 : k), base + (flip ? k : k + 1)});
        mesh_.triangleTints.push_back(tint);
    }
    return *this;
}

// Copies the vertices through the transform and shifts the indices past those already here. The
// winding is not checked again, so a transform that mirrors would turn the faces inside out.
MeshKit& MeshKit::add(const engine::Mesh& mesh, const glm::mat4& transform, engine::Color tint) {
    auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
    for (const auto& v : mesh.vertices) mesh_.vertices.push_back(glm::vec3(transform * glm::vec4(v, 1.0f)));
    for (auto i : mesh.triangles) mesh_.triangles.push_back(base + i);
    // The source's own tints are multiplied by tint only when there is exactly one per triangle;
    // otherwise tint alone colours the whole part.
    for (size_t t = 0; t < mesh.triangleCount(); ++t)
        mesh_.triangleTints.push_back(
            mesh.triangleTints.size() == mesh.triangleCount() ? mesh.triangleTints[t] * tint : tint);
    return *this;
}

MeshKit& MeshKit::sides(glm::vec3 c, glm::vec3 s, engine::Color tint) {
    // The four upright faces only: the bottom is never seen.
    glm::vec3 h = s * 0.5f, lo = c - h;
    glm::vec3 X(s.x, 0, 0), Y(0, s.y, 0), Z(0, 0, s.z);
    patch(lo, X, Y, tint, {0, 0, -1});     // near
    patch(lo + Z, X, Y, tint, {0, 0, 1});  // far
    patch(lo, Z, Y, tint, {-1, 0, 0});     // left
    patch(lo + X, Z, Y, tint, {1, 0, 0});  // right
    return *this;
}

MeshKit& MeshKit::box(glm::vec3 c, glm::vec3 s, engine::Color tint) {
    glm::vec3 lo = c - s * 0.5f;
    glm::vec3 X(s.x, 0, 0), Y(0, s.y, 0), Z(0, 0, s.z);
    patch(lo, X, Z, tint, {0, -1, 0});
    patch(lo, X, Y, tint, {0, 0, -1});
    patch(lo + Z, X, Y, tint, {0, 0, 1});
    patch(lo, Z, Y, tint, {-1, 0, 0});
    patch(lo + X, Z, Y, tint, {1, 0, 0});
    patch(lo + Y, X, Z, tint, {0, 1, 0});
    return *this;
}

MeshKit& MeshKit::box(glm::vec3 c, glm::vec3 s, float yaw, engine::Color tint) {
    MeshKit part;
    // Built round the origin first, so that the turn is about the box's own centre and the move to
    // c comes after it. The part already carries its tint, hence the white passed to add().
    part.box(glm::vec3(0), s, tint);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), c) *
                  glm::rotate(glm::mat4(1.0f), glm::radians(yaw), glm::vec3(0, 1, 0));
    return add(part.mesh_, m, engine::Color::white());
}

MeshKit& MeshKit::top(std::vector<float> xs, std::vector<float> zs, float y,
                      const std::function<engine::Color(float, float)>& colour) {
    auto sorted = [](std::vector<float> v) {
        std::sort(v.begin(), v.end());
        // Breakpoints closer than 1e-5 count as one, so repeated cuts make no slivers: {1, 0, 1}
        // becomes {0, 1}.
        v.erase(std::unique(v.begin(), v.end(), [](float a, float b) { return b - a < 1e-5f; }), v.end());
        return v;
    };
    xs = sorted(std::move(xs));
    zs = sorted(std::move(zs));
    if (xs.size() < 2 || zs.size() < 2) return *this;
    const size_t nx = xs.size() - 1, nz = zs.size() - 1;
    std::vector<engine::Color> cell(nx * nz);
    for (size_t i = 0; i < nx; ++i)
        for (size_t j = 0; j < nz; ++j)
            cell[i * nz + j] = colour((xs[i] + xs[i + 1]) * 0.5f, (zs[j] + zs[j + 1]) * 0.5f);
    // A cut that no row (or column) changes colour across goes: the face keeps whole grid lines,
    // so no corner of one patch sits on the edge of another (where pixels could slip through).
    std::vector<size_t> cutsX = {0}, cutsZ = {0};
    // Keeps grid line i if any row changes colour across it. With x breakpoints 0, 1, 2, 3 and one
    // row coloured A, A, B, only i = 2 is kept, so cutsX ends as {0, 2, 3} and two patches are
    // drawn.
    for (size_t i = 1; i < nx; ++i)
        for (size_t j = 0; j < nz; ++j)
            if (cell[(i - 1) * nz + j] != cell[i * nz + j]) {
                cutsX.push_back(i);
                break;
            }
    for (size_t j = 1; j < nz; ++j)
        for (size_t i = 0; i < nx; ++i)
            if (cell[i * nz + j - 1] != cell[i * nz + j]) {
                cutsZ.push_back(j);
                break;
            }
    cutsX.push_back(nx);
    cutsZ.push_back(nz);
    for (size_t a = 0; a + 1 < cutsX.size(); ++a)
        for (size_t b = 0; b + 1 < cutsZ.size(); ++b) {
            // No colour changes between neighbouring cuts, so the first cell speaks for the whole
            // patch. A colour with no alpha leaves a hole.
            const engine::Color c = cell[cutsX[a] * nz + cutsZ[b]];
            if (c.a <= 0) continue;
            const float x0 = xs[cutsX[a]], x1 = xs[cutsX[a + 1]], z0 = zs[cutsZ[b]], z1 = zs[cutsZ[b + 1]];
            patch({x0, y, z0}, {x1 - x0, 0, 0}, {0, 0, z1 - z0}, c, {0, 1, 0});
        }
    return *this;
}

MeshKit& MeshKit::tube(glm::vec3 a, glm::vec3 b, float radius, engine::Color tint, int sides, bool caps) {
    glm::vec3 axis = b - a;
    float len = glm::length(axis);
    if (len < 1e-5f) return *this;
    glm::vec3 dir = axis / len;
    // The helper must not run along the tube, or the cross product would vanish and normalize
    // would divide by zero; a nearly upright tube therefore uses x instead of y.
    glm::vec3 helper = std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 u = glm::normalize(glm::cross(dir, helper)), v = glm::cross(dir, u);
    sides = std::max(3, sides);
    auto ring = [&](int k, float t) {
        float ang = glm::two_pi<float>() * k / sides;
        return a + axis * t + radius * (std::cos(ang) * u + std::sin(ang) * v);
    };
    for (int k = 0; k < sides; ++k) {
        glm::vec3 p0 = ring(k, 0), p1 = ring(k + 1, 0), p2 = ring(k + 1, 1), p3 = ring(k, 1);
        // The middle of the diagonal less the middle of the axis points straight out from the axis
        // through this side.
        quad(p0, p1, p2, p3, tint, (p0 + p2) * 0.5f - (a + axis * 0.5f));
    }
    // End caps as fans.
    for (int end = 0; caps && end < 2; ++end) {
        glm::vec3 centre = end ? b : a;
        glm::vec3 out = end ? dir : -dir;
        float t = end ? 1.0f : 0.0f;
        for (int k = 0; k < sides; ++k) {
            // Each cap triangle gets three vertices of its own, sharing none with the wall.
            auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
            glm::vec3 p1 = ring(k, t), p2 = ring(k + 1, t);
            mesh_.vertices.insert(mesh_.vertices.end(), {centre, p1, p2});
            if (glm::dot(glm::cross(p1 - centre, p2 - centre), out) < 0)
                mesh_.triangles.insert(mesh_.triangles.end(), {base, base + 2, base + 1});
            else
                mesh_.triangles.insert(mesh_.triangles.end(), {base, base + 1, base + 2});
            mesh_.triangleTints.push_back(tint);
        }
    }
    return *this;
}

MeshKit& MeshKit::cylinder(glm::vec3 base, float radius, float height, engine::Color tint, int sides) {
    return tube(base, base + glm::vec3(0, height, 0), radius, tint, sides);
}

MeshKit& MeshKit::cone(glm::vec3 base, float radius, float height, engine::Color tint, int sides) {
    auto c = engine::Mesh::cone(radius, height, sides);
    return add(*c, glm::translate(glm::mat4(1.0f), base + glm::vec3(0, height * 0.5f, 0)), tint);
}

MeshKit& MeshKit::sphere(glm::vec3 center, float radius, engine::Color tint, int rings, int segments) {
    auto s = engine::Mesh::sphere(radius, rings, segments);
    return add(*s, glm::translate(glm::mat4(1.0f), center), tint);
}

MeshKit& MeshKit::wheel(glm::vec3 c, float radius, float width, engine::Color tire, engine::Color hub) {
    glm::vec3 half(width * 0.5f, 0, 0);
    tube(c - half, c + half, radius, tire, 10);
    // The hub goes on the side facing away from x = 0, taken as the vehicle's middle. For c.x =
    // -0.5 and width 0.2 it runs from x = -0.6 to -0.61; a wheel at exactly 0 gets it on the
    // right.
    float side = c.x < 0 ? -1.0f : 1.0f;
    tube(c + side * half, c + side * (half + glm::vec3(0.01f, 0, 0)), radius * 0.5f, hub, 8);
    return *this;
}

std::shared_ptr<engine::Mesh> MeshKit::build() const {
    // A copy, so the kit can go on growing without touching meshes already built. The shapes above
    // never update the bounds, so they are worked out here.
    auto m = std::make_shared<engine::Mesh>(mesh_);
    m->recalculateBounds();
    return m;
}

}  // namespace ferlow
