#pragma once
// Builds one frame's draw list: every enabled camera in depth order (its clear, then the
// renderers on the layers it draws, back to front), then every canvas. Back-end independent.
#include "engine/render/DrawList.hpp"

namespace engine {

struct FrameStats {
    size_t cameras = 0, renderers = 0, triangles = 0, commands = 0;
};

class FrameRenderer {
public:
    static FrameStats build(DrawList& out, int width, int height);
};

}  // namespace engine
