#pragma once
// Picture data that the back end turns into a GPU (or software) texture on first use. A texture
// holds either encoded file bytes (PNG, decoded by the back end) or raw RGBA pixels made in code.
// The back end caches its texture by id() and rebuilds it when version() changes.
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Png.hpp"

namespace engine {

class Texture {
public:
    // Reads the size from a PNG header; nullopt (with the reason in *error) when it is not a PNG.
    static std::shared_ptr<Texture> fromPng(std::vector<std::uint8_t> bytes, std::string* error = nullptr);
    // width × height RGBA pixels, row by row from the top, 4 bytes each.
    static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // A PNG of this size that is still to come (its package has not arrived): it has its size for
    // layout and draws nothing until arrive() gives it its bytes.
    static std::shared_ptr<Texture> awaited(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    bool isEncoded() const { return encoded_; }
    // An awaited picture whose bytes have not arrived.
    bool awaiting() const { return encoded_ && data_.empty(); }
    // The awaited picture's PNG bytes, which bump the version; false (nothing kept, with the
    // reason) when the texture awaits nothing or the bytes are not a PNG of its size.
    bool arrive(std::vector<std::uint8_t> png, std::string* error = nullptr);
    // PNG bytes when encoded, RGBA pixels otherwise.
    const std::vector<std::uint8_t>& data() const { return data_; }
    // Replaces raw pixels (same size) and bumps the version.
    void setPixels(std::vector<std::uint8_t> rgba);
    // A copy of an encoded picture at half its size each way (PNG), which the back end may use
    // for frames no larger than that: a picture made for the canvas's full size, shown in a
    // window of half that, decodes four times faster and takes a quarter of the memory. False
    // (nothing kept) when the bytes are not a PNG of that size.
    bool setHalfSizePng(std::vector<std::uint8_t> bytes, std::string* error = nullptr);
    // The half-size PNG bytes; empty when there is none.
    const std::vector<std::uint8_t>& halfSizeData() const { return half_; }
    // The largest frame (pixels) the copy serves. A picture that covers the frame is shown at
    // most at half its size in one of half its size each way, the default; one shown at its own
    // size on a larger canvas (a logo) is so in any frame of up to half that canvas.
    void setHalfSizeFrame(int width, int height) { halfFrame_ = {width, height}; }
    std::pair<int, int> halfSizeFrame() const {
        return halfFrame_.value_or(std::pair{width_ / 2, height_ / 2});
    }
    // Whether a frame of that size draws the half-size copy.
    bool halfSizeServes(int frameWidth, int frameHeight) const {
        const auto [w, h] = halfSizeFrame();
        return !half_.empty() && frameWidth <= w && frameHeight <= h;
    }
    // Starts decoding the PNG, or its half-size copy for a frame of that size, on a thread of its
    // own: for a large picture that a scene being built will draw at once, so that its first
    // frame does not wait for the decoding. The back end then takes the pixels with
    // takeDecoded rather than decoding them itself.
    void decodeAhead(int frameWidth, int frameHeight);
    // The pixels decoded ahead for that copy, once (waiting for them if need be); none when
    // nothing was decoded ahead for it or it could not be decoded.
    std::optional<Pixels> takeDecoded(bool half);
    // Whether a back end has drawn a frame yet. Decoding ahead serves the first picture, the one
    // a player waits for: the scenes after it are built behind the one shown (the menu behind
    // the splash) and would keep pictures decoded that nobody sees yet.
    static bool frameDrawn();
    static void setFrameDrawn();
    // Smooth (linear) or crisp (nearest) scaling; generated gradients want smooth.
    bool smooth = true;

    Texture() = default;

private:
    int width_ = 0, height_ = 0;
    bool encoded_ = false;
    std::vector<std::uint8_t> data_, half_;
    std::optional<std::pair<int, int>> halfFrame_;
    std::uint64_t id_ = 0, version_ = 1;
    // Last, so that it goes first: its destructor waits for the thread reading the bytes above.
    bool aheadHalf_ = false;
    std::future<std::optional<Pixels>> ahead_;
};

}  // namespace engine
