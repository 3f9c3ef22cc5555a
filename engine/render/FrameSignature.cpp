/*
 * Reduces a built frame to two 64-bit hashes, one for ambient parts and one for the rest, and
 * works out which pixels the ambient parts cover. Each value goes through Digest in drawing order,
 * so a change of order changes the result. Meshes and quad batches enter by address, which ties a
 * signature to the running process.
 */
#include "engine/render/FrameSignature.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace engine {

namespace {

// A quick multiply-and-rotate hash over plain bytes: good spread, no allocation.
class Digest {
public:
    // Takes eight bytes at a time, then packs the rest behind their count: 10 bytes make one full
    // word and a tail that starts as 2 and takes in two more bytes. The tail is mixed even when
    // nothing is left, so an empty input still moves the hash.
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        while (n >= 8) {
            std::uint64_t w;
            // The copy avoids reading a 64-bit word from an address that may not be aligned for
            // it.
            std::memcpy(&w, p, 8);
            mix(w);
            p += 8;
            n -= 8;
        }
        std::uint64_t tail = n;
        for (size_t i = 0; i < n; ++i) tail = (tail << 8) | p[i];
        mix(tail);
    }
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    void texture(const std::shared_ptr<Texture>& t) {
        // Id and version stand for the pixels, so a picture is never read here; a null texture
        // counts as 0 and 0.
        value(t ? t->id() : 0);
        value(t ? t->version() : 0);
    }
    void color(const Color& c) { value(c); }
    void mesh(const CameraPass::MeshPart& m) {
        // The vertices are not hashed: the mesh counts as the same while its address and triangle
        // count stay the same.
        value(m.mesh.get());
        value(m.mesh->triangleCount());
        value(m.model);
        color(m.color);
        color(m.emission);
    }
    std::uint64_t result() const { return h_ ^ (h_ >> 29); }

private:
    void mix(std::uint64_t w) {
        w *= 0x9E3779B97F4A7C15ull;
        w ^= w >> 32;
        h_ = (h_ ^ w) * 0xBF58476D1CE4E5B9ull;
        h_ = (h_ << 27) | (h_ >> 37);
    }
    std::uint64_t h_ = 0x243F6A8885A308D3ull;
};

}  // namespace

FrameSignature frameSignature(const Frame& frame) {
    Digest d, ambient;
    d.value(frame.width);
    d.value(frame.height);
    d.value(frame.passCount);
    for (size_t i = 0; i < frame.passCount; ++i) {
        const CameraPass& p = frame.passes[i];
        const int view[4] = {p.viewportX, p.viewportY, p.viewportW, p.viewportH};
        d.value(view);
        d.value(p.clear);
        d.color(p.clearColor);
        d.value(p.viewProjection);
        d.value(p.lightDirection);
        d.color(p.lightColor);
        d.value(p.ambient);
        // The flag picks the digest, so moving smoke changes the ambient hash and leaves the scene
        // hash as it was.
        for (const auto& m : p.opaqueMeshes()) (m.ambient ? ambient : d).mesh(m);
        // Blended parts in drawing order: that order is part of the picture.
        for (const auto& b : p.blended()) {
            if (b.kind == CameraPass::Kind::Mesh) {
                const auto& m = p.blendedMeshes()[b.index];
                (m.ambient ? ambient : d).mesh(m);
                continue;
            }
            if (b.kind == CameraPass::Kind::QuadBatch) {  // its quads never change
                const auto& q = p.quadBatches()[b.index];
                d.value(q.batch.get());
                d.value(q.batch->quads.size());
                d.value(q.model);
                continue;
            }
            const auto& q = p.quads()[b.index];
            Digest& into = q.ambient ? ambient : d;
            into.value(q.corners);
            into.texture(q.texture);
            into.value(q.uv);
            into.color(q.color);
            into.value(q.blend);
        }
        for (const auto& o : p.overlays()) {
            d.texture(o.texture);
            d.value(o.uv);
            d.color(o.color);
        }
    }
    const DrawList& ui = frame.ui;
    d.bytes(ui.vertices.data(), ui.vertices.size() * sizeof(DrawVertex));
    d.bytes(ui.indices.data(), ui.indices.size() * sizeof(int));
    for (const DrawCommand& c : ui.commands) {
        d.value(c.kind);
        d.value(c.clip.has_value());
        if (c.clip) d.value(*c.clip);
        d.color(c.color);
        d.value(c.rect);
        d.texture(c.texture);
        d.value(c.blend);
        d.value(c.firstVertex);
        d.value(c.indexCount);
    }
    for (const TextRun& t : ui.texts) {
        d.bytes(t.text.data(), t.text.size());
        const float place[3] = {t.x, t.y, t.scale};
        d.value(place);
        d.value(t.pixelSize);
        d.value(t.style);
        d.color(t.color);
    }
    return {d.result(), ambient.result()};
}

// An empty side is ignored instead of pulling the result towards its corner, which lets
// ambientArea start from an empty rectangle. {0,0,10,10} with {20,5,10,10} gives {0,0,30,15}.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

void ambientParts(const Frame& frame, std::vector<PixelRect>& out) {
    out.clear();
    for (size_t i = 0; i < frame.passCount; ++i) {
        const CameraPass& p = frame.passes[i];
        for (const auto& q : p.quads())
            if (q.ambient) out.push_back(p.screenArea(q.corners, 4));
        for (const auto* meshes : {&p.opaqueMeshes(), &p.blendedMeshes()})
            for (const auto& m : *meshes)
                if (m.ambient) out.push_back(p.screenArea(m.mesh->bounds().transformed(m.model)));
    }
}

PixelRect ambientArea(const Frame& frame) {
    // The scratch list keeps its storage between calls, one list per thread.
    static thread_local std::vector<PixelRect> parts;
    ambientParts(frame, parts);
    PixelRect area;
    for (const PixelRect& r : parts) area = unite(area, r);
    return area;
}

}  // namespace engine
