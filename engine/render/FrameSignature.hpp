#pragma once
// Digests of everything a frame would show: each camera's viewport, clear, view and light,
// every part it draws (mesh, matrix, colours, pictures and their versions) and the canvas's
// draw list; ambient parts (smoke, weather) in a digest of their own. Two frames with the same
// signature look the same, so the window can skip drawing (and sleep) while nothing changes, and
// show ambient changes alone at a reduced rate.
#include <cstdint>
#include <vector>

#include "engine/render/Frame.hpp"

namespace engine {

struct FrameSignature {
    std::uint64_t scene = 0, ambient = 0;
    friend bool operator==(const FrameSignature&, const FrameSignature&) = default;
};

FrameSignature frameSignature(const Frame& frame);
// The pixels (origin bottom left) that the frame's ambient parts (quads and meshes) cover; empty
// when it has none.
PixelRect ambientArea(const Frame& frame);
// The same, part by part (kept in `out`, which is cleared first).
void ambientParts(const Frame& frame, std::vector<PixelRect>& out);
// The smallest rectangle holding both (an empty one holds nothing).
PixelRect unite(const PixelRect& a, const PixelRect& b);

}  // namespace engine
