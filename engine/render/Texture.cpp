/*
 * Holds picture bytes and their size for a back end to draw, reading only the header of a PNG
 * until its pixels are wanted. An encoded texture keeps its PNG bytes, and may start empty and be
 * filled once by arrive(); a raw one keeps RGBA pixels that setPixels can replace. Each texture
 * made by the factories gets its own id, and new main content raises the version, by which a back
 * end sees that its copy is stale. decodeAhead starts a decode on another thread, and takeDecoded
 * hands over its result once.
 */
#include "engine/render/Texture.hpp"

#include <atomic>
#include <cstdlib>
#include <utility>

namespace engine {

namespace {
// Counting starts at 1, so the 0 of a default-constructed Texture is never handed out; the atomic
// keeps ids distinct across threads.
std::uint64_t nextId() {
    static std::atomic<std::uint64_t> counter{1};
    return counter++;
}
// Big-endian, as PNG stores its numbers: 0, 0, 1, 0 gives 256. The casts come before the shifts so
// that a high first byte cannot overflow a signed int.
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The size in a PNG's header; none, with the reason, when the bytes are not a PNG.
std::optional<std::pair<int, int>> pngSize(const std::vector<std::uint8_t>& bytes, std::string* error) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto fail = [&](const char* why) -> std::optional<std::pair<int, int>> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The signature (8 bytes) and the whole header chunk (25) make 33, so the fixed offsets read
    // below are in range.
    if (bytes.size() < 33) return fail("too short for a PNG file");
    for (int i = 0; i < 8; ++i)
        if (bytes[i] != sig[i]) return fail("not a PNG file");
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
        return fail("PNG without a header chunk");
    std::uint32_t w = be32(&bytes[16]), h = be32(&bytes[20]);
    // Tested while still unsigned, so the casts to int below cannot turn a huge size negative.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return fail("PNG size out of range");
    return std::make_pair(static_cast<int>(w), static_cast<int>(h));
}
}  // namespace

std::shared_ptr<Texture> Texture::fromPng(std::vector<std::uint8_t> bytes, std::string* error) {
    const auto size = pngSize(bytes, error);
    if (!size) return nullptr;
    auto t = std::make_shared<Texture>();
    t->width_ = size->first;
    t->height_ = size->second;
    t->encoded_ = true;
    t->data_ = std::move(bytes);
    t->id_ = nextId();
    return t;
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return nullptr;
    auto t = std::make_shared<Texture>();
    t->width_ = width;
    t->height_ = height;
    t->data_ = std::move(rgba);
    t->id_ = nextId();
    return t;
}

std::shared_ptr<Texture> Texture::awaited(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto t = std::make_shared<Texture>();
    t->width_ = width;
    t->height_ = height;
    // Encoded with empty data is exactly what awaiting() tests for.
    t->encoded_ = true;
    t->id_ = nextId();
    return t;
}

bool Texture::arrive(std::vector<std::uint8_t> png, std::string* error) {
    if (!awaiting()) {
        if (error) *error = "the picture awaits nothing";
        return false;
    }
    const auto size = pngSize(png, error);
    if (!size) return false;
    if (size->first != width_ || size->second != height_) {
        if (error)
            *error = "a " + std::to_string(size->first) + "x" + std::to_string(size->second) +
                     " picture came where one of " + std::to_string(width_) + "x" + std::to_string(height_) +
                     " was awaited";
        return false;
    }
    // Reached only after every check, so a refused picture leaves the texture still awaiting. The
    // id stays the same and the version tells the back end to rebuild.
    data_ = std::move(png);
    ++version_;
    return true;
}

bool Texture::setHalfSizePng(std::vector<std::uint8_t> bytes, std::string* error) {
    if (!encoded_) {
        if (error) *error = "not an encoded picture";
        return false;
    }
    // For a width of 101, both 50 and 51 pass (doubled, 100 and 102); for 100 only 50 does.
    const auto size = pngSize(bytes, error);
    if (!size) return false;
    // Half each way, rounded either way for an odd size.
    if (std::abs(size->first * 2 - width_) > 1 || std::abs(size->second * 2 - height_) > 1) {
        if (error)
            *error = "a half-size copy of a " + std::to_string(width_) + "x" + std::to_string(height_) +
                     " picture cannot be " + std::to_string(size->first) + "x" + std::to_string(size->second);
        return false;
    }
    half_ = std::move(bytes);
    return true;
}

void Texture::setPixels(std::vector<std::uint8_t> rgba) {
    // Pixels of another size are ignored without a report, which keeps the data in step with width
    // and height.
    if (encoded_ || rgba.size() != data_.size()) return;
    data_ = std::move(rgba);
    ++version_;
}

void Texture::decodeAhead(int frameWidth, int frameHeight) {
#ifdef __EMSCRIPTEN__
    // The browser build decodes where it draws: its first frame waits for its package anyway.
    (void)frameWidth;
    (void)frameHeight;
#else
    // A valid future is a result not yet taken, so a second call changes nothing.
    if (!encoded_ || data_.empty() || ahead_.valid()) return;
    // Set before the launch, because the lambda's capture chooses its bytes by it.
    aheadHalf_ = halfSizeServes(frameWidth, frameHeight);
    // The thread reads the member vector by reference, without a copy, so those bytes must stay
    // unchanged until it has finished.
    ahead_ = std::async(std::launch::async, [&bytes = aheadHalf_ ? half_ : data_] {
        Pixels px;
        std::string why;
        return decodePng(bytes, px, why) ? std::optional<Pixels>(std::move(px)) : std::nullopt;
    });
#endif
}

namespace {
std::atomic<bool> gFrameDrawn{false};
}  // namespace

bool Texture::frameDrawn() {
    return gFrameDrawn.load(std::memory_order_relaxed);
}

void Texture::setFrameDrawn() {
    gFrameDrawn.store(true, std::memory_order_relaxed);
}

std::optional<Pixels> Texture::takeDecoded(bool half) {
    // Asking for the other copy leaves the decoded one in place for a later call.
    if (!ahead_.valid() || aheadHalf_ != half) return std::nullopt;
    // Blocks until the thread is done and empties the future, so the next call returns none, even
    // after a failed decode.
    return ahead_.get();
}

}  // namespace engine
