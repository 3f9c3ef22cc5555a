/*
 * Builds triangle meshes from dimensions or outlines and merges them. Prisms go through
 * extrudedPolygon, which cuts the caps into triangles and walls the edges; roundedTile and
 * cylinder only make an outline, extrude it from y = 0 and centre the result. Box, cone and sphere
 * place their vertices and let addOutward pick the winding from an inner point. A face looks along
 * cross(b - a, c - a). Bounds are stored separately from the vertices, so code that moves vertices
 * must call recalculateBounds afterwards.
 */
#include "engine/render/Mesh.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Adds a triangle, flipping it if its normal does not point away from `inside`.
void addOutward(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& inside) {
    const auto& v = m.vertices;
    glm::vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
    glm::vec3 centroid = (v[a] + v[b] + v[c]) / 3.0f;
    // Swapping two corners reverses the normal. The test suits convex shapes, where one inner
    // point lies behind every face; a triangle without area gives 0 and keeps its order.
    if (glm::dot(n, centroid - inside) < 0) std::swap(b, c);
    m.triangles.insert(m.triangles.end(), {a, b, c});
}

std::uint32_t addVertex(Mesh& m, const glm::vec3& p) {
    m.vertices.push_back(p);
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Shoelace sum, positive for a counter-clockwise outline. The square (0,0), (1,0), (1,1), (0,1)
// adds 0 + 1 + 1 + 0 and gives 1; walked the other way it gives -1.
float signedArea(const std::vector<glm::vec2>& poly) {
    float a = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        const auto& p = poly[i];
        const auto& q = poly[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

bool pointInTriangle(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    auto cross = [](const glm::vec2& o, const glm::vec2& u, const glm::vec2& w) {
        return (u.x - o.x) * (w.y - o.y) - (u.y - o.y) * (w.x - o.x);
    };
    float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    // Inside means that the three cross products never have opposite signs, whichever way the
    // triangle winds. Points on an edge count as inside.
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping of a simple polygon; returns index triples into poly.
std::vector<std::uint32_t> triangulate(std::vector<glm::vec2> poly) {
    std::vector<std::uint32_t> out;
    std::vector<std::uint32_t> idx(poly.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<std::uint32_t>(i);
    if (signedArea(poly) < 0) std::reverse(idx.begin(), idx.end());  // work counter-clockwise
    size_t guard = 0;
    // Every round removes one corner or leaves the loop, so the guard is just an upper limit.
    while (idx.size() > 3 && guard++ < poly.size() * poly.size()) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            std::uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i],
                          ic = idx[(i + 1) % idx.size()];
            const glm::vec2 &a = poly[ia], &b = poly[ib], &c = poly[ic];
            // Twice the signed area of the corner. As idx runs counter-clockwise, zero or less
            // means a straight or inward corner, which cannot be an ear.
            float convex = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (convex <= 0) continue;
            bool empty = true;
            // Another vertex within the triangle would mean that the cut from a to c may leave the
            // polygon.
            for (std::uint32_t j : idx)
                if (j != ia && j != ib && j != ic && pointInTriangle(poly[j], a, b, c)) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            // The indices refer to the outline as passed in, yet each triple is counter-clockwise
            // even if the outline was not. A simple outline of n corners that clips fully gives n
            // - 2 triangles.
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate outline: keep what we have
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

}  // namespace

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
        return;
    }
    glm::vec3 mn = vertices[0], mx = vertices[0];
    for (const auto& v : vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    bounds_ = Bounds::fromMinMax(mn, mx);
}

// An empty mesh passes. Tints are all or nothing: none, or exactly one per triangle.
bool Mesh::isValid() const {
    if (triangles.size() % 3 != 0) return false;
    for (auto i : triangles)
        if (i >= vertices.size()) return false;
    return triangleTints.empty() || triangleTints.size() == triangleCount();
}

void Mesh::append(const Mesh& other, const glm::vec3& offset, const Color& tint) {
    // The flag covers the whole mesh, so one double-sided part makes the merged mesh double-sided.
    doubleSided = doubleSided || other.doubleSided;
    bool tints = !triangleTints.empty() || !other.triangleTints.empty() || tint != Color::white();
    // Existing triangles get white first so that tint t still belongs to triangle t. This must
    // happen before the new triangles are added, or they would be counted too.
    if (tints && triangleTints.empty()) triangleTints.assign(triangleCount(), Color::white());
    // Taken before the vertices are copied: if 8 are present, index 3 of the other mesh becomes
    // 11.
    auto base = static_cast<std::uint32_t>(vertices.size());
    for (const auto& v : other.vertices) vertices.push_back(v + offset);
    for (auto i : other.triangles) triangles.push_back(base + i);
    if (tints)
        for (size_t t = 0; t < other.triangleCount(); ++t)
            triangleTints.push_back((other.triangleTints.empty() ? Color::white() : other.triangleTints[t]) *
                                    tint);
    recalculateBounds();
}

std::shared_ptr<Mesh> Mesh::box(const glm::vec3& size) {
    auto m = std::make_shared<Mesh>();
    glm::vec3 h = size * 0.5f;
    // The bits of i choose the signs of x, y and z: corner 5 is binary 101, so +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        addVertex(*m, {(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    // Each row goes round the edge of a face, so both triangles share the diagonal from its first
    // to its third corner. The direction does not matter, as addOutward corrects it.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
        addOutward(*m, f[0], f[1], f[2], glm::vec3(0));
        addOutward(*m, f[0], f[2], f[3], glm::vec3(0));
    }
    m->recalculateBounds();
    return m;
}

// Vertices 0 to n - 1 form the bottom ring and n + i lies straight above i. Fewer than three
// points give an empty mesh, and height must be positive for the faces to look outward.
std::shared_ptr<Mesh> Mesh::extrudedPolygon(const std::vector<glm::vec2>& outline, float height) {
    auto m = std::make_shared<Mesh>();
    if (outline.size() < 3) return m;
    const auto n = static_cast<std::uint32_t>(outline.size());
    for (const auto& p : outline) addVertex(*m, {p.x, 0.0f, p.y});
    for (const auto& p : outline) addVertex(*m, {p.x, height, p.y});
    // Caps: bottom faces down, top faces up.
    auto caps = triangulate(outline);
    for (size_t i = 0; i + 2 < caps.size(); i += 3) {
        std::uint32_t a = caps[i], b = caps[i + 1], c = caps[i + 2];
        // Counter-clockwise in (x, z) seen from +y means cross(b-a, c-a) points to -y.
        m->triangles.insert(m->triangles.end(), {a, b, c});              // bottom, normal -y
        m->triangles.insert(m->triangles.end(), {n + a, n + c, n + b});  // top, normal +y
    }
    // Sides: outward is to the right of the counter-clockwise walk.
    bool ccw = signedArea(outline) > 0;
    // For the counter-clockwise edge (0,0) to (1,0) at height 1, the triangle a, d, c has the
    // normal (0, 0, -1), away from an interior at positive z. A clockwise outline needs the
    // reverse order.
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t j = (i + 1) % n;
        std::uint32_t a = i, b = j, c = n + j, d = n + i;
        if (ccw) {
            m->triangles.insert(m->triangles.end(), {a, d, c, a, c, b});
        } else {
            m->triangles.insert(m->triangles.end(), {a, c, d, a, b, c});
        }
    }
    m->recalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::roundedTile(float width, float height, float depth, float radius,
                                        int cornerSegments) {
    cornerSegments = std::max(1, cornerSegments);
    // A radius above half the shorter side would make the corner centres cross over.
    radius = std::clamp(radius, 0.0f, std::min(width, depth) * 0.5f);
    std::vector<glm::vec2> outline;
    const float hx = width * 0.5f - radius, hz = depth * 0.5f - radius;
    // The centres follow the quarter turns: corner c sweeps from c × 90° to (c + 1) × 90°, which
    // makes the outline counter-clockwise.
    const glm::vec2 centres[4] = {{hx, hz}, {-hx, hz}, {-hx, -hz}, {hx, -hz}};
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s <= cornerSegments; ++s) {
            float a = glm::half_pi<float>() * (c + static_cast<float>(s) / cornerSegments);
            glm::vec2 p = centres[c] + radius * glm::vec2(std::cos(a), std::sin(a));
            // Arcs can meet or shrink to a point, and repeated points would make walls without
            // area. With radius 0 each arc leaves one point, so a plain rectangle remains.
            if (outline.empty() || glm::distance(outline.back(), p) > 1e-6f) outline.push_back(p);
        }
    // When the tile is a full circle, the last arc ends where the first began.
    if (glm::distance(outline.front(), outline.back()) < 1e-6f) outline.pop_back();
    auto m = extrudedPolygon(outline, height);
    for (auto& v : m->vertices) v.y -= height * 0.5f;
    m->recalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    std::vector<glm::vec2> outline;
    // Stops one step before the full turn, because extrudedPolygon joins the last point to the
    // first itself.
    for (int i = 0; i < segments; ++i) {
        float a = glm::two_pi<float>() * i / segments;
        outline.push_back(radius * glm::vec2(std::cos(a), std::sin(a)));
    }
    auto m = extrudedPolygon(outline, height);
    for (auto& v : m->vertices) v.y -= height * 0.5f;
    m->recalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::cone(float radius, float height, int segments) {
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    // On the axis, a quarter of the height above the base, so it lies behind all the sloping
    // sides.
    const glm::vec3 inside(0, -height * 0.25f, 0);
    auto tip = addVertex(*m, {0, height * 0.5f, 0});
    auto base = addVertex(*m, {0, -height * 0.5f, 0});
    std::vector<std::uint32_t> ring;
    for (int i = 0; i < segments; ++i) {
        float a = glm::two_pi<float>() * i / segments;
        ring.push_back(addVertex(*m, {radius * std::cos(a), -height * 0.5f, radius * std::sin(a)}));
    }
    for (int i = 0; i < segments; ++i) {
        auto a = ring[i], b = ring[(i + 1) % segments];
        addOutward(*m, tip, a, b, inside);
        // Any point above the base plane turns these triangles downward. For height 2 the base is
        // at -1 and this point at 1.5.
        addOutward(*m, base, a, b, inside + glm::vec3(0, height, 0));
    }
    m->recalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int rings, int segments) {
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    // Each pole is a whole row of coinciding vertices, which keeps the index formula uniform: 8
    // rings and 12 segments give 9 × 12 = 108 vertices.
    for (int r = 0; r <= rings; ++r) {
        float phi = glm::pi<float>() * r / rings;
        for (int s = 0; s < segments; ++s) {
            float th = glm::two_pi<float>() * s / segments;
            addVertex(*m, radius * glm::vec3(std::sin(phi) * std::cos(th), std::cos(phi),
                                             std::sin(phi) * std::sin(th)));
        }
    }
    // The column wraps round, so the last strip reuses the first column.
    auto at = [&](int r, int s) { return static_cast<std::uint32_t>(r * segments + (s % segments)); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // At the poles two corners of one triangle in each cell coincide, so that triangle is
            // left out. With 8 rings and 12 segments, 168 triangles remain.
            if (r > 0) addOutward(*m, at(r, s), at(r + 1, s), at(r, s + 1), glm::vec3(0));
            if (r < rings - 1) addOutward(*m, at(r, s + 1), at(r + 1, s), at(r + 1, s + 1), glm::vec3(0));
        }
    m->recalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::quad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    float hx = width * 0.5f, hy = height * 0.5f;
    addVertex(*m, {-hx, -hy, 0});
    addVertex(*m, {hx, -hy, 0});
    addVertex(*m, {hx, hy, 0});
    addVertex(*m, {-hx, hy, 0});
    // cross(b - a, c - a) = -z for (0, 2, 1): the face looks towards -z.
    m->triangles = {0, 2, 1, 0, 3, 2};
    // append() passes this flag on to the mesh that the quad is merged into.
    m->doubleSided = true;
    m->recalculateBounds();
    return m;
}

}  // namespace engine
