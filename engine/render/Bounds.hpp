#pragma once
// An axis-aligned box in world space, kept as centre and half size (extents).
#include <glm/glm.hpp>
#include <optional>

#include "engine/render/Ray.hpp"

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds fromMinMax(const glm::vec3& mn, const glm::vec3& mx) {
        return Bounds((mn + mx) * 0.5f, mx - mn);
    }

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }

    // Grows the box to hold p (or the other box).
    void encapsulate(const glm::vec3& p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void encapsulate(const Bounds& b) {
        *this = fromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
    }
    bool contains(const glm::vec3& p) const {
        glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // The box around this one moved, turned and scaled by m.
    Bounds transformed(const glm::mat4& m) const;
    // Distance along the ray to the first point inside the box (0 when the origin is inside).
    std::optional<float> intersect(const Ray& ray) const;
};

}  // namespace engine
