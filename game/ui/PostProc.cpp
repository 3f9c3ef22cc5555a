/*
 * Lays up to two overlays over one camera's picture: a flat tint, then a vignette. The vignette's
 * opacity picture is computed here and kept per inner radius, while its colour and strength are
 * read from the material at each draw.
 */
#include "game/ui/PostProc.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/render/CameraPass.hpp"
#include "engine/render/Sprite.hpp"

namespace ferlow {
namespace {

// White, transparent in the middle and opaque towards the corners; the colour comes from the
// material. One picture per inner radius, made once.
std::shared_ptr<engine::Sprite> vignetteSprite(float inner) {
    // Entries stay for the whole run and the radius is matched exactly, so each new vignetteInner
    // value adds another 64 by 64 picture.
    static std::vector<std::pair<float, std::shared_ptr<engine::Sprite>>> cache;
    for (const auto& [r, s] : cache)
        if (r == inner) return s;
    constexpr int n = 64;
    std::vector<std::uint8_t> px(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float fx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
            const float fy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
            // Dividing by the square root of 2 puts 1 at the corners and about 0.7 at the middle
            // of an edge.
            const float r = std::sqrt(fx * fx + fy * fy) / std::sqrt(2.0f);
            // The lower limit on the divisor prevents a division by zero when inner is 1. With
            // inner 0.45, a radius of 0.725 gives t = 0.5, which the smoothing below leaves at
            // 0.5, for an alpha of 128.
            float t = std::clamp((r - inner) / std::max(1e-3f, 1.0f - inner), 0.0f, 1.0f);
            t = t * t * (3.0f - 2.0f * t);
            std::uint8_t* p = &px[(static_cast<size_t>(y) * n + static_cast<size_t>(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(t * 255.0f + 0.5f);
        }
    auto sprite = engine::Sprite::fromTexture(engine::Texture::fromPixels(n, n, std::move(px)), "vignette");
    cache.emplace_back(inner, sprite);
    return sprite;
}

}  // namespace

void PostProc::start() {
    if (!cam) cam = object().component<engine::Camera>();
}

engine::Bounds PostProc::bounds() const {
    // Whatever the view, the pass covers it.
    return engine::Bounds(transform().position(), glm::vec3(1.0e6f));
}

void PostProc::draw(engine::CameraPass& pass) const {
    const engine::Camera* camera = cam.get();
    if (!camera || &pass.camera() != camera) return;
    // With the default material neither condition holds and nothing is drawn.
    if (material.tint.a > 0.0f) pass.addOverlay(nullptr, material.tint);
    if (material.vignette > 0.0f)
        pass.addOverlay(vignetteSprite(material.vignetteInner),
                        material.vignetteColor.withAlpha(std::min(1.0f, material.vignette)));
}

}  // namespace ferlow
