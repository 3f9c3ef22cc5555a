#pragma once
// The full-screen pass a PostProc sends its camera's picture through. Our renderer draws with
// plain blending, so the pass is made of what blending can do over a finished picture: a
// colour wash over the whole view (a warm grade, a night tint) and a vignette that darkens the
// edges towards the corners.
#include "engine/render/Color.hpp"

namespace ferlow {

struct PostProcMaterial {
    engine::Color tint = engine::Color::clear();  // alpha = share of the wash
    engine::Color vignetteColor = engine::Color::black();
    float vignette = 0.0f;        // 0 = none, 1 = full colour at the corners
    float vignetteInner = 0.45f;  // radius (half diagonal = 1) where it begins
};

}  // namespace ferlow
