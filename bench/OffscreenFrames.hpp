#pragma once
// Frames drawn by the game's GPU renderer off screen (EGL, llvmpipe on a machine without a
// GPU), waited for to the end, so a benchmark times what a window's frame costs.
#include <time.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "SyntheticFrame.hpp"
#include "engine/render/FrameRenderer.hpp"
#include "engine/render/GlRenderer.hpp"
#include "engine/render/GpuContext.hpp"

namespace ferlow::bench {

// The CPU the whole process has spent, in milliseconds: the rasteriser's threads with the main one.
inline double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct OffscreenFrames {
    engine::GlRenderer* renderer = nullptr;
    engine::Frame frame;
    OffscreenFrames() {
        std::string error;
        engine::GpuContext* context = engine::GpuContext::acquire(error);
        if (!context) throw std::runtime_error(error);
        renderer = &context->renderer();
    }
    engine::FrameStats draw(int w, int h) {
        auto stats = engine::FrameRenderer::build(frame, w, h);
        renderer->drawOffscreen(frame);
        renderer->finish();
        return stats;
    }
};

}  // namespace ferlow::bench
