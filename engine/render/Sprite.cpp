#include "engine/render/Sprite.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Screen.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<Texture> texture, std::string name) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    // The size is read before the move below empties texture.
    s->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    s->texture = std::move(texture);
    s->name = std::move(name);
    return s;
}

glm::vec4 Sprite::uv() const {
    if (!texture) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h};
}

namespace {

// A picture may come with a copy at half its size beside it ("name@half.png"), for small
// windows. Such pictures are made for the canvas, which shows them at most at their own size: one
// smaller than the canvas (a logo) is drawn at half its size or less in any window of up to half
// the canvas.
void addHalfSize(Texture& tex, const std::string& path) {
    const std::string stem = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0
                                 ? path.substr(0, path.size() - 4)
                                 : path;
    std::string why;
    if (auto half = Resources::loadBytes(stem + "@half.png")) {
        if (tex.setHalfSizePng(std::move(*half), &why))
            tex.setHalfSizeFrame(
                static_cast<int>(std::max<float>(tex.width(), Canvas::kReferenceWidth)) / 2,
                static_cast<int>(std::max<float>(tex.height(), Canvas::kReferenceHeight)) / 2);
        else
            Log::error("Sprite " + path + ": its half-size copy is not used: " + why);
    }
}

std::optional<std::vector<std::uint8_t>> pngBytes(const std::string& path) {
    auto bytes = Resources::loadBytes(path);
    if (!bytes && path.find('.') == std::string::npos) bytes = Resources::loadBytes(path + ".png");
    return bytes;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::load(const std::string& path) {
    auto bytes = pngBytes(path);
    if (!bytes) {
        // A picture of a package still to come has its size now and its pixels when it is here.
        if (auto later = Resources::later(path); later && later->width > 0 && later->height > 0) {
            auto tex = Texture::awaited(later->width, later->height);
            Resources::whenHere(path, [awaited = std::weak_ptr<Texture>(tex), path] {
                auto t = awaited.lock();
                if (!t) return;
                std::string why;
                auto png = pngBytes(path);
                if (!png || !t->arrive(std::move(*png), &why))
                    Log::error("Sprite " + path + " not loaded: " + (png ? why : "it is not in its package"));
                else
                    addHalfSize(*t, path);
            });
            return fromTexture(std::move(tex), path);
        }
        Log::error("Sprite not found: " + path);
        return nullptr;
    }
    std::string why;
    auto tex = Texture::fromPng(std::move(*bytes), &why);
    if (!tex) {
        Log::error("Sprite " + path + " not loaded: " + why);
        return nullptr;
    }
    addHalfSize(*tex, path);
    // A picture with a half-size copy is a large one made for the canvas (a background, a logo):
    // one of the first scene is decoded while that scene is built.
    if (!tex->halfSizeData().empty() && !Texture::frameDrawn())
        tex->decodeAhead(Screen::width(), Screen::height());
    return fromTexture(std::move(tex), path);
}

namespace {

std::mutex gCacheMutex;

// Coverage of a pixel by a rounded shape, from its signed distance (anti-aliased over 1 px).
std::uint8_t coverage(float signedDistance) {
    // Distances are negative inside the shape: -0.5 gives 255, 0 gives 128 and 0.5 gives 0.
    float c = std::clamp(0.5f - signedDistance, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

}  // namespace

std::shared_ptr<Sprite> Sprite::roundedRect(int radius, int outline) {
    // Clamped before the lookup, so an out-of-range request shares the entry of the nearest valid
    // one.
    radius = std::clamp(radius, 1, 256);
    outline = std::clamp(outline, 0, radius);
    static std::map<std::pair<int, int>, std::shared_ptr<Sprite>> cache;
    // Held during the build, so a second thread waits and gets the same sprite. The mutex is not
    // recursive: nothing below may call roundedRect() or disc().
    std::lock_guard lock(gCacheMutex);
    auto& slot = cache[{radius, outline}];
    if (slot) return slot;
    const int size = radius * 2 + 2;
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4, 255);
    const float c = size * 0.5f, half = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Signed distance to a rounded square of half size `half` and corner `radius`.
            float qx = std::fabs(x + 0.5f - c) - (half - radius);
            float qy = std::fabs(y + 0.5f - c) - (half - radius);
            float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            // The first term measures past the corner's centre, the second is negative deep
            // inside. With radius 8, the corner pixel gets about 2.6 (clear), the middle of an
            // edge -0.5 (opaque).
            float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
            float a = coverage(d) / 255.0f;
            // Cuts out the same shape shrunk by outline: with outline 2, a pixel at -1 stays
            // opaque and one at -3 becomes clear.
            if (outline > 0) a *= 1.0f - coverage(d + outline) / 255.0f;
            px[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    auto s = fromTexture(Texture::fromPixels(size, size, std::move(px)), "roundedRect");
    // One pixel more than the radius, so opposite borders meet: radius 8 gives 18 pixels, 9 a
    // side.
    float b = static_cast<float>(radius + 1);
    s->border = {b, b, b, b};
    s->solidCenter = outline == 0;
    slot = s;
    return s;
}

std::shared_ptr<Sprite> Sprite::disc(float softness) {
    softness = std::clamp(softness, 0.0f, 1.0f);
    // Softness counts in hundredths: 0.6 and 0.601 share whichever picture was built first.
    const int key = static_cast<int>(softness * 100.0f + 0.5f);
    static std::map<int, std::shared_ptr<Sprite>> cache;
    std::lock_guard lock(gCacheMutex);
    auto& slot = cache[key];
    if (slot) return slot;
    const int size = 64;
    const float r = size * 0.5f;
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            float a = coverage(d - r) / 255.0f;
            if (softness > 0) {
                float t = std::clamp(d / r, 0.0f, 1.0f);
                float inner = 1.0f - softness;
                // Opaque up to inner, then falling to 0 at the rim; squaring softens the tail.
                // Softness 0.6 at t = 0.7 gives 0.5, squared 0.25.
                float fade = t <= inner ? 1.0f : 1.0f - (t - inner) / softness;
                a *= fade * fade;
            }
            px[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    slot = fromTexture(Texture::fromPixels(size, size, std::move(px)), "disc");
    return slot;
}

std::shared_ptr<Sprite> Sprite::white() {
    // Needs no lock of its own: C++ initialises a local static once, even with several threads.
    static std::shared_ptr<Sprite> s = fromTexture(Texture::fromPixels(1, 1, {255, 255, 255, 255}), "white");
    return s;
}

}  // namespace engine
