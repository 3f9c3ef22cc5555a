#include "engine/render/CameraPass.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"

namespace engine {

namespace {
glm::vec4 spriteUv(const Sprite* s) {
    if (!s || !s->texture) return {0, 0, 1, 1};
    float w = static_cast<float>(s->texture->width()), h = static_cast<float>(s->texture->height());
    return {s->rect.x / w, s->rect.y / h, (s->rect.x + s->rect.width) / w, (s->rect.y + s->rect.height) / h};
}
}  // namespace

CameraPass::CameraPass(const Camera& camera, int targetWidth, int targetHeight)
    : camera_(camera), targetHeight_(targetHeight) {
    (void)targetWidth;
    const Transform& t = camera.transform();
    glm::quat q = t.rotation();
    position_ = t.position();
    right_ = q * glm::vec3(1, 0, 0);
    up_ = q * glm::vec3(0, 1, 0);
    forward_ = q * glm::vec3(0, 0, 1);
    ortho_ = camera.orthographic;
    near_ = camera.nearClipPlane;
    far_ = camera.farClipPlane;
    px_ = camera.pixelX();
    py_ = camera.pixelY();
    pw_ = camera.pixelWidth();
    ph_ = camera.pixelHeight();
    glm::vec2 h = camera.halfExtentsAt(1.0f);
    halfW_ = h.x;
    halfH_ = h.y;
    if (const Light* l = Light::main()) {
        lightDir_ = l->direction();
        lightColor_ = l->color.scaled(l->intensity);
        ambient_ = l->ambient;
    } else {
        lightDir_ = Light::defaultDirection();
        lightColor_ = Color::white();
        ambient_ = 0.45f;
    }
}

glm::vec3 CameraPass::toCamera(const glm::vec3& w) const {
    glm::vec3 d = w - position_;
    return {glm::dot(d, right_), glm::dot(d, up_), glm::dot(d, forward_)};
}

glm::vec2 CameraPass::toPixel(const glm::vec3& c) const {
    float sx, sy;
    if (ortho_) {
        sx = c.x / halfW_;
        sy = c.y / halfH_;
    } else {
        float z = std::max(c.z, 1e-5f);
        sx = c.x / (z * halfW_);
        sy = c.y / (z * halfH_);
    }
    float x = px_ + (0.5f + 0.5f * sx) * pw_;
    float y = py_ + (0.5f + 0.5f * sy) * ph_;
    return {x, static_cast<float>(targetHeight_) - y};
}

bool CameraPass::visible(const glm::vec3& c) const { return c.z >= near_ && c.z <= far_; }

void CameraPass::addMesh(const Mesh& mesh, const glm::mat4& m, const Color& color, const Color& emission) {
    const size_t nv = mesh.vertices.size();
    thread_local std::vector<glm::vec3> world, cam;
    world.resize(nv);
    cam.resize(nv);
    for (size_t i = 0; i < nv; ++i) {
        world[i] = glm::vec3(m * glm::vec4(mesh.vertices[i], 1.0f));
        cam[i] = toCamera(world[i]);
    }
    const bool tints = !mesh.triangleTints.empty() && mesh.triangleTints.size() == mesh.triangleCount();
    // A negative scale turns the winding inside out; such meshes are drawn two-sided.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    const float light = 1.0f - ambient_;
    for (size_t t = 0, count = mesh.triangleCount(); t < count; ++t) {
        std::uint32_t ia = mesh.triangles[t * 3], ib = mesh.triangles[t * 3 + 1], ic = mesh.triangles[t * 3 + 2];
        if (ia >= nv || ib >= nv || ic >= nv) continue;
        const glm::vec3 &ca = cam[ia], &cb = cam[ib], &cc = cam[ic];
        if (!visible(ca) || !visible(cb) || !visible(cc)) continue;
        glm::vec3 n = glm::cross(world[ib] - world[ia], world[ic] - world[ia]);
        float len = glm::length(n);
        if (len < 1e-12f) continue;
        n /= len;
        // Shade the side the camera sees; a closed shape's far side is never seen.
        glm::vec3 toEye = ortho_ ? -forward_ : position_ - world[ia];
        if (glm::dot(n, toEye) < 0) {
            if (!mesh.doubleSided && !mirrored) continue;
            n = -n;
        }
        float lambert = std::max(0.0f, -glm::dot(n, lightDir_));
        float k = ambient_ + light * lambert;
        Color base = tints ? color * mesh.triangleTints[t] : color;
        Color c(base.r * k * lightColor_.r + emission.r, base.g * k * lightColor_.g + emission.g,
                base.b * k * lightColor_.b + emission.b, base.a);
        Tri tri{{toPixel(ca), toPixel(cb), toPixel(cc)}, c};
        items_.push_back({groupOrder_, groupDepth_, (ca.z + cb.z + cc.z) / 3.0f, static_cast<std::uint32_t>(tris_.size()), false});
        tris_.push_back(tri);
    }
}

void CameraPass::addQuad(const glm::vec3 corners[4], const std::shared_ptr<Sprite>& sprite, const Color& color,
                         BlendMode blend, float depthBias, bool ownGroup) {
    Quad q;
    float depth = 0;
    for (int i = 0; i < 4; ++i) {
        glm::vec3 c = toCamera(corners[i]);
        if (!visible(c)) return;
        q.p[i] = toPixel(c);
        depth += c.z * 0.25f;
    }
    q.texture = sprite ? sprite->texture : nullptr;
    q.uv = spriteUv(sprite.get());
    q.color = color;
    q.blend = blend;
    float d = depth + depthBias;
    items_.push_back({groupOrder_, ownGroup ? d : groupDepth_ + depthBias, d, static_cast<std::uint32_t>(quads_.size()), true});
    quads_.push_back(std::move(q));
}

void CameraPass::addBillboard(const glm::vec3& center, const glm::vec2& size, const std::shared_ptr<Sprite>& sprite,
                              const Color& color, BlendMode blend, float degrees, float depthBias, bool ownGroup) {
    glm::vec3 r = right_ * (size.x * 0.5f), u = up_ * (size.y * 0.5f);
    if (degrees != 0.0f) {
        float a = glm::radians(degrees), cs = std::cos(a), sn = std::sin(a);
        glm::vec3 r2 = r * cs + up_ * (size.x * 0.5f * sn);
        glm::vec3 u2 = u * cs - right_ * (size.y * 0.5f * sn);
        r = r2;
        u = u2;
    }
    const glm::vec3 corners[4] = {center - r - u, center + r - u, center + r + u, center - r + u};
    addQuad(corners, sprite, color, blend, depthBias, ownGroup);
}

void CameraPass::flush(DrawList& out) {
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.group != b.group) return a.group > b.group;
        return a.depth > b.depth;
    });
    for (const Item& it : items_) {
        if (!it.quad) {
            const Tri& t = tris_[it.index];
            int base = out.beginGeometry(nullptr, BlendMode::Alpha);
            for (const auto& p : t.p) out.vertex(p.x, p.y, t.color);
            out.triangle(base, base + 1, base + 2);
        } else {
            const Quad& q = quads_[it.index];
            out.quad(q.p, q.texture, q.uv, q.color, q.blend);
        }
    }
    items_.clear();
    tris_.clear();
    quads_.clear();
}

}  // namespace engine
