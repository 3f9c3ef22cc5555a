#pragma once
// One frame as the GPU draws it: each enabled camera's pass in drawing order, then the canvas's
// draw list on top. Kept from frame to frame so its buffers are reused.
#include <vector>

#include "engine/render/CameraPass.hpp"
#include "engine/render/DrawList.hpp"

namespace engine {

struct Frame {
    int width = 0, height = 0;
    std::vector<CameraPass> passes;  // the first passCount are this frame's
    size_t passCount = 0;
    DrawList ui;
};

}  // namespace engine
