/*
 * Ray and matrix operations on a box, both worked from its min and max corners.
 */
#include "engine/render/Bounds.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

std::optional<float> Bounds::intersect(const Ray& ray) const {
    // Slab test; a zero direction component means the ray runs parallel to that slab.
    float tmin = 0.0f, tmax = std::numeric_limits<float>::infinity();
    glm::vec3 mn = min(), mx = max();
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) return std::nullopt;
            continue;
        }
        // Distances at which the ray crosses the two faces. For a slab from 2 to 4, o = 6 and d =
        // -1 give 4 and 2, so the swap puts the entry first.
        float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    return tmin;
}

Bounds Bounds::transformed(const glm::mat4& m) const {
    const glm::vec3 mn = min(), mx = max();
    // Starts as a zero-size box at the first transformed corner, so nothing but the eight corners
    // shapes the result.
    Bounds out(glm::vec3(m * glm::vec4(mn, 1.0f)), glm::vec3(0.0f));
    for (int i = 1; i < 8; ++i) {
        const glm::vec3 p((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
        out.encapsulate(glm::vec3(m * glm::vec4(p, 1.0f)));
    }
    return out;
}

}  // namespace engine
