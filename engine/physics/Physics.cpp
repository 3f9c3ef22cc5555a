/*
 * Casts a ray against every registered box with the slab test: each axis narrows the interval
 * [tmin, tmax] in which the ray is inside, and the nearest box left with a non-empty interval
 * wins.
 */
#include "engine/physics/Physics.hpp"

#include <cmath>
#include <limits>

#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"

namespace engine {

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, unsigned layerMask) {
    std::optional<RaycastHit> best;
    for (BoxCollider* c : BoxCollider::all()) {
        SceneObject& obj = c->object();
        int layer = obj.layer();
        if (layer < 0 || layer >= 32 || !((layerMask >> layer) & 1u)) continue;
        // Work in the volume's own space: the ray parameter stays the world distance because
        // the local direction is not renormalised.
        glm::mat4 inv = obj.transform().worldToLocal();
        glm::vec3 o = glm::vec3(inv * glm::vec4(ray.origin, 1.0f));
        glm::vec3 d = glm::vec3(inv * glm::vec4(ray.direction, 0.0f));
        glm::vec3 mn = c->center - c->size * 0.5f, mx = c->center + c->size * 0.5f;
        // Starting tmin at 0 drops boxes behind the ray and gives 0 for a start inside. A unit box
        // at the origin, seen from z = -3 along +z, gives 2.5 to 3.5.
        float tmin = 0, tmax = std::numeric_limits<float>::infinity();
        int axis = -1;
        float sign = 0;
        bool miss = false;
        for (int i = 0; i < 3 && !miss; ++i) {
            // Parallel to this pair of faces: dividing is no use, so the origin must already lie
            // between them.
            if (std::fabs(d[i]) < 1e-12f) {
                if (o[i] < mn[i] || o[i] > mx[i]) miss = true;
                continue;
            }
            float t1 = (mn[i] - o[i]) / d[i], t2 = (mx[i] - o[i]) / d[i];
            float s = -1;
            if (t1 > t2) {
                std::swap(t1, t2);
                s = 1;
            }
            if (t1 > tmin) {
                tmin = t1;
                axis = i;
                sign = s;
            }
            tmax = std::min(tmax, t2);
            if (tmin > tmax) miss = true;
        }
        if (miss || tmin > maxDistance) continue;
        if (best && tmin >= best->distance) continue;
        RaycastHit hit;
        hit.collider = c;
        hit.object = &obj;
        hit.distance = tmin;
        hit.point = ray.point(tmin);
        // The axis that last raised tmin is the face entered. Without one the ray began inside,
        // and the normal faces back along it.
        if (axis >= 0) {
            glm::vec3 n(0.0f);
            n[axis] = sign;
            hit.normal = glm::normalize(obj.transform().transformDirection(n));
        } else {
            hit.normal = -ray.direction;
        }
        best = hit;
    }
    return best;
}

}  // namespace engine
