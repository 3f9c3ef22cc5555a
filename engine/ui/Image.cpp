#include "engine/ui/Image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.hpp"

namespace engine {

void Image::setRounded(float radius) {
    // One texel per canvas unit: the software rasteriser samples nearest, so corners drawn
    // from a smaller picture would show steps at full resolution.
    int px = std::clamp(static_cast<int>(std::lround(radius)), 2, 128);
    sprite = Sprite::roundedRect(px);
    borderScale = radius / static_cast<float>(px);
    sliced = true;
}

void Image::paint(UiPainter& p, const UiNode& node) const {
    Color c = finalColor();
    c.a *= node.alpha;
    if (c.a <= 0.0f) return;
    Rect r = node.rect;
    if (r.width <= 0 || r.height <= 0) return;
    const Sprite* s = sprite.get();
    std::shared_ptr<Texture> tex = s ? s->texture : nullptr;
    float tw = tex ? static_cast<float>(tex->width()) : 1, th = tex ? static_cast<float>(tex->height()) : 1;
    SpriteRect sr = s ? s->rect : SpriteRect{0, 0, 1, 1};

    if (cover && s && sr.width > 0 && sr.height > 0) {
        // The part of the picture with the rectangle's shape, as large as fits, at the pivot.
        const float k = std::max(r.width / sr.width, r.height / sr.height);
        const float w = r.width / k, h = r.height / k;
        // Sprite rows run downward, layout y upward: the pivot's y counts from the bottom.
        sr = {sr.x + (sr.width - w) * coverPivot.x, sr.y + (sr.height - h) * (1.0f - coverPivot.y), w, h};
    } else if (preserveAspect && s && sr.width > 0 && sr.height > 0) {
        float k = std::min(r.width / sr.width, r.height / sr.height);
        float w = sr.width * k, h = sr.height * k;
        r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }

    auto emit = [&](const Rect& part, float u0, float v0, float u1, float v1, bool plain = false) {
        if (part.width <= 0 || part.height <= 0) return;
        glm::vec2 cc[4];
        node.corners(part, cc);
        glm::vec2 px[4];
        for (int i = 0; i < 4; ++i) px[i] = p.toPixel(cc[i]);
        p.list.quad(px, plain ? nullptr : tex, {u0, v0, u1, v1}, c);
    };

    if (!s || !sliced || !s->hasBorder()) {
        emit(r, sr.x / tw, sr.y / th, (sr.x + sr.width) / tw, (sr.y + sr.height) / th);
        return;
    }
    // 9-slice: borders in canvas units, shrunk when the rectangle is smaller than both borders.
    glm::vec4 b = s->border * borderScale;  // left, bottom, right, top
    float kx = (b.x + b.z) > r.width ? r.width / (b.x + b.z) : 1.0f;
    float ky = (b.y + b.w) > r.height ? r.height / (b.y + b.w) : 1.0f;
    float xs[4] = {r.x, r.x + b.x * kx, r.x + r.width - b.z * kx, r.x + r.width};
    float ys[4] = {r.y, r.y + b.y * ky, r.y + r.height - b.w * ky, r.y + r.height};
    // Texture coordinates: v grows downward in the texture, layout y grows upward.
    float us[4] = {sr.x / tw, (sr.x + s->border.x) / tw, (sr.x + sr.width - s->border.z) / tw,
                   (sr.x + sr.width) / tw};
    float vs[4] = {(sr.y + sr.height) / th, (sr.y + sr.height - s->border.y) / th, (sr.y + s->border.w) / th,
                   sr.y / th};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            bool plainCentre = i == 1 && j == 1 && s->solidCenter;
            emit({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, us[i], vs[j + 1], us[i + 1], vs[j],
                 plainCentre);
        }
}

}  // namespace engine
