/*
 * Wraps PNG bytes or raw RGBA pixels, checking header and size without decoding. Both factories
 * return null for input they refuse and otherwise give a new id; setPixels() keeps the id and
 * raises the version.
 */
#include "engine/render/Texture.hpp"

#include <atomic>

namespace engine {

namespace {
// Counting starts at 1, so 0 stays the id of a Texture built directly; the atomic keeps ids
// distinct across threads.
std::uint64_t nextId() {
    static std::atomic<std::uint64_t> counter{1};
    return counter++;
}
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
}  // namespace

std::shared_ptr<Texture> Texture::fromPng(std::vector<std::uint8_t> bytes, std::string* error) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto fail = [&](const char* why) -> std::shared_ptr<Texture> {
        if (error) *error = why;
        return nullptr;
    };
    // 8 signature bytes plus a 25-byte header chunk make 33, so the fixed offsets read below are
    // in range.
    if (bytes.size() < 33) return fail("too short for a PNG file");
    for (int i = 0; i < 8; ++i)
        if (bytes[i] != sig[i]) return fail("not a PNG file");
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
        return fail("PNG without a header chunk");
    std::uint32_t w = be32(&bytes[16]), h = be32(&bytes[20]);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return fail("PNG size out of range");
    auto t = std::make_shared<Texture>();
    t->width_ = static_cast<int>(w);
    t->height_ = static_cast<int>(h);
    t->encoded_ = true;
    t->data_ = std::move(bytes);
    t->id_ = nextId();
    return t;
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // Widening first keeps the product out of int: 2 by 3 pixels need 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return nullptr;
    auto t = std::make_shared<Texture>();
    t->width_ = width;
    t->height_ = height;
    t->data_ = std::move(rgba);
    t->id_ = nextId();
    return t;
}

void Texture::setPixels(std::vector<std::uint8_t> rgba) {
    if (encoded_ || rgba.size() != data_.size()) return;
    data_ = std::move(rgba);
    ++version_;
}

}  // namespace engine
