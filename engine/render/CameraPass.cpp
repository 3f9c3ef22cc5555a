/*
 * Collects what one camera draws and puts the blended parts in drawing order. begin() copies the
 * camera's pose, viewport and light and empties the lists, so it must run before anything is
 * added. The add functions store each part in a list of its kind; parts that blend also get a
 * small Blended record with sort keys and an index into that list. finish() sorts just those
 * records, so the indices stay valid, and must follow the last addition.
 */
#include "engine/render/CameraPass.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"

namespace engine {

namespace {
// Without a sprite the quad spans the full 0 to 1 range.
glm::vec4 spriteUv(const Sprite* s) {
    return s ? s->uv() : glm::vec4(0, 0, 1, 1);
}
}  // namespace

void CameraPass::begin(const Camera& camera, int targetWidth, int targetHeight) {
    (void)targetWidth;
    (void)targetHeight;
    // Only the pointer is kept, so the camera must outlive uses of camera().
    camera_ = &camera;
    const Transform& t = camera.transform();
    glm::quat q = t.rotation();
    position_ = t.position();
    right_ = q * glm::vec3(1, 0, 0);
    up_ = q * glm::vec3(0, 1, 0);
    forward_ = q * glm::vec3(0, 0, 1);
    ortho_ = camera.orthographic;
    near_ = camera.nearClipPlane;
    // Keeps far beyond near, since the projection divides by f - n.
    far_ = std::max(camera.farClipPlane, near_ + 1e-3f);
    viewportX = static_cast<int>(std::lround(camera.pixelX()));
    viewportY = static_cast<int>(std::lround(camera.pixelY()));
    viewportW = static_cast<int>(std::lround(camera.pixelWidth()));
    viewportH = static_cast<int>(std::lround(camera.pixelHeight()));
    clear = camera.clearFlags;
    clearColor = camera.backgroundColor;

    // Camera space: x right, y up, z ahead; clip space keeps x and y and maps near..far to -1..1.
    glm::mat4 view(1.0f);
    // glm indexes column first, so this writes the camera axes as rows: the inverse of the
    // camera's rotation.
    for (int c = 0; c < 3; ++c) {
        view[c][0] = right_[c];
        view[c][1] = up_[c];
        view[c][2] = forward_[c];
    }
    // Moves the camera's position to the origin, measured along its own axes.
    view[3] = glm::vec4(-glm::dot(right_, position_), -glm::dot(up_, position_),
                        -glm::dot(forward_, position_), 1.0f);
    // At distance 1 the perspective half extents are slopes, so the later division by w (equal to
    // z) fits them to any distance; orthographic extents don't depend on it.
    const glm::vec2 h = camera.halfExtentsAt(1.0f);
    glm::mat4 proj(0.0f);
    const float n = near_, f = far_;
    if (ortho_) {
        proj[0][0] = 1.0f / h.x;
        proj[1][1] = 1.0f / h.y;
        proj[2][2] = 2.0f / (f - n);
        proj[3][2] = -(f + n) / (f - n);
        proj[3][3] = 1.0f;
    } else {
        proj[0][0] = 1.0f / h.x;
        proj[1][1] = 1.0f / h.y;
        // With the term below, z = n gives -n and z = f gives f; divided by w = z these become -1
        // and 1.
        proj[2][2] = (f + n) / (f - n);
        proj[3][2] = -2.0f * f * n / (f - n);
        proj[2][3] = 1.0f;
    }
    viewProjection = proj * view;

    if (const Light* l = Light::main()) {
        lightDirection = l->direction();
        lightColor = l->color.scaled(l->intensity);
        ambient = l->ambient;
    } else {
        lightDirection = Light::defaultDirection();
        lightColor = Color::white();
        ambient = 0.45f;
    }
    // clear() keeps the vectors' capacity for the next frame.
    opaque_.clear();
    blendedMeshes_.clear();
    quads_.clear();
    quadBatches_.clear();
    blended_.clear();
    overlays_.clear();
    // Parts added before the first beginGroup() use these defaults, not the last group of the
    // previous pass.
    groupOrder_ = 0;
    groupDepth_ = 0;
    groupAmbient_ = false;
}

glm::vec3 CameraPass::toCamera(const glm::vec3& w) const {
    glm::vec3 d = w - position_;
    return {glm::dot(d, right_), glm::dot(d, up_), glm::dot(d, forward_)};
}

void CameraPass::addMesh(const std::shared_ptr<const Mesh>& mesh, const glm::mat4& m, const Color& color,
                         const Color& emission) {
    if (!mesh || mesh->triangles.empty()) return;
    // A negative scale turns the winding inside out; such meshes are drawn two-sided.
    const bool cull = !mesh->doubleSided && glm::determinant(glm::mat3(m)) > 0;
    MeshPart part{mesh, m, color, emission, cull, groupAmbient_};
    if (color.a >= 1.0f) {
        opaque_.push_back(std::move(part));
        return;
    }
    // Sorted by the distance of the model's origin. The index is the size before the push below,
    // which is the slot the part will take.
    blended_.push_back({groupOrder_, groupDepth_, toCamera(glm::vec3(m[3])).z,
                        static_cast<std::uint32_t>(blendedMeshes_.size()), Kind::Mesh,
                        static_cast<std::uint32_t>(blended_.size())});
    blendedMeshes_.push_back(std::move(part));
}

void CameraPass::addQuad(const glm::vec3 corners[4], const std::shared_ptr<Sprite>& sprite,
                         const Color& color, BlendMode blend, float depthBias, bool ownGroup) {
    float depth = 0;
    // The average distance of the four corners stands for the whole quad.
    for (int i = 0; i < 4; ++i) depth += toCamera(corners[i]).z * 0.25f;
    if (depth < near_ * 0.5f) return;  // behind the camera
    QuadPart q{{corners[0], corners[1], corners[2], corners[3]},
               sprite ? sprite->texture : nullptr,
               spriteUv(sprite.get()),
               color,
               blend,
               groupAmbient_};
    const float d = depth + depthBias;
    // A larger bias counts as farther and is drawn earlier. In a group at 10, a quad at 12 is
    // drawn after another group at 11 of the same order; with ownGroup it uses its own 12 and
    // comes before it.
    blended_.push_back({groupOrder_, ownGroup ? d : groupDepth_ + depthBias, d,
                        static_cast<std::uint32_t>(quads_.size()), Kind::Quad,
                        static_cast<std::uint32_t>(blended_.size())});
    quads_.push_back(std::move(q));
}

void CameraPass::addQuadBatch(const std::shared_ptr<const QuadBatch>& batch, const glm::mat4& localToWorld) {
    if (!batch || batch->quads.empty()) return;
    // The bounds centre is in the batch's space, so it is placed in the world before its distance
    // is measured.
    const float depth = toCamera(glm::vec3(localToWorld * glm::vec4(batch->bounds.center, 1.0f))).z;
    blended_.push_back({groupOrder_, groupDepth_, depth, static_cast<std::uint32_t>(quadBatches_.size()),
                        Kind::QuadBatch, static_cast<std::uint32_t>(blended_.size())});
    quadBatches_.push_back({batch, localToWorld});
}

void CameraPass::addBillboard(const glm::vec3& center, const glm::vec2& size,
                              const std::shared_ptr<Sprite>& sprite, const Color& color, BlendMode blend,
                              float degrees, float depthBias, bool ownGroup) {
    glm::vec3 r = right_ * (size.x * 0.5f), u = up_ * (size.y * 0.5f);
    if (degrees != 0.0f) {
        float a = glm::radians(degrees), cs = std::cos(a), sn = std::sin(a);
        // Turns the half width towards up, and below the half height towards left, each keeping
        // its own length so that an oblong quad doesn't shear. At 90 degrees a 4 by 2 quad gets r
        // = 2 up and u = 1 left.
        glm::vec3 r2 = r * cs + up_ * (size.x * 0.5f * sn);
        glm::vec3 u2 = u * cs - right_ * (size.y * 0.5f * sn);
        r = r2;
        u = u2;
    }
    const glm::vec3 corners[4] = {center - r - u, center + r - u, center + r + u, center - r + u};
    addQuad(corners, sprite, color, blend, depthBias, ownGroup);
}

void CameraPass::addOverlay(const std::shared_ptr<Sprite>& sprite, const Color& color) {
    // A fully transparent wash would change nothing, so it is dropped.
    if (color.a <= 0.0f) return;
    overlays_.push_back({sprite ? sprite->texture : nullptr, spriteUv(sprite.get()), color});
}

void CameraPass::finish() {
    // std::sort rather than stable_sort: it needs no buffer, and the sequence keeps ties in order.
    std::sort(blended_.begin(), blended_.end(), [](const Blended& a, const Blended& b) {
        if (a.order != b.order) return a.order < b.order;
        // Whole groups go far to near before parts are compared by their own distance, so parts of
        // separate renderers don't interleave unless their group distances are equal.
        if (a.group != b.group) return a.group > b.group;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
}

PixelRect CameraPass::screenArea(const glm::vec3* points, size_t count) const {
    const PixelRect whole{viewportX, viewportY, viewportW, viewportH};
    // Inverted limits, so the first point sets both.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (size_t i = 0; i < count; ++i) {
        const glm::vec4 c = viewProjection * glm::vec4(points[i], 1.0f);
        // For a perspective camera w is the distance ahead, and dividing by zero or a negative one
        // would give a false position. An orthographic w is 1 and never ends here.
        if (c.w <= 1e-6f) return whole;
        const glm::vec2 ndc = glm::vec2(c) / c.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    const auto px = [&](float ndc, int origin, int size) {
        return static_cast<float>(origin) + (ndc * 0.5f + 0.5f) * static_cast<float>(size);
    };
    // Rounds outwards with one spare pixel, then clamps to the viewport. In a viewport 800 wide at
    // 0, ndc 0 to 0.5 is pixels 400 to 600, giving x0 = 399 and x1 = 601.
    const int x0 = std::max(viewportX, static_cast<int>(std::floor(px(lo.x, viewportX, viewportW))) - 1);
    const int y0 = std::max(viewportY, static_cast<int>(std::floor(px(lo.y, viewportY, viewportH))) - 1);
    const int x1 =
        std::min(viewportX + viewportW, static_cast<int>(std::ceil(px(hi.x, viewportX, viewportW))) + 1);
    const int y1 =
        std::min(viewportY + viewportH, static_cast<int>(std::ceil(px(hi.y, viewportY, viewportH))) + 1);
    // An area wholly off the viewport has its edges meet or cross after clamping.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// A box's projection is bounded by its projected corners, so eight points are enough.
PixelRect CameraPass::screenArea(const Bounds& world) const {
    const glm::vec3 mn = world.min(), mx = world.max();
    glm::vec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = {(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
    return screenArea(corners, 8);
}

}  // namespace engine
