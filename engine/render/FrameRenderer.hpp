#pragma once
// Builds one frame: every enabled camera in depth order with the renderers on the layers it
// draws and can see, then every canvas. Back-end independent.
#include "engine/render/Frame.hpp"

namespace engine {

struct FrameStats {
    size_t cameras = 0, renderers = 0, primitives = 0, uiTriangles = 0, uiCommands = 0;
};

class FrameRenderer {
public:
    static FrameStats build(Frame& out, int width, int height);
};

}  // namespace engine
