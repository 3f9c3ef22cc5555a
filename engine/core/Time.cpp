/*
 * Holds the process-wide clocks, which move only when advance is called and stay constant between
 * calls.
 */
#include "engine/core/Time.hpp"

#include <algorithm>

namespace engine {
namespace {
double gTime = 0, gUnscaledTime = 0;
float gDelta = 0, gUnscaledDelta = 0, gScale = 1;
long gFrame = 0;
}  // namespace

double Time::time() {
    return gTime;
}
float Time::deltaTime() {
    return gDelta;
}
double Time::unscaledTime() {
    return gUnscaledTime;
}
float Time::unscaledDeltaTime() {
    return gUnscaledDelta;
}
float Time::timeScale() {
    return gScale;
}
void Time::setTimeScale(float scale) {
    gScale = std::max(0.0f, scale);
}
long Time::frameCount() {
    return gFrame;
}

void Time::advance(float unscaledDelta) {
    ++gFrame;
    gUnscaledDelta = unscaledDelta;
    gUnscaledTime += unscaledDelta;
    // Uses the scale in force now, so a later setTimeScale affects the next frame: 0.02 s at scale
    // 0.5 gives a delta of 0.01.
    gDelta = unscaledDelta * gScale;
    gTime += gDelta;
}

void Time::reset() {
    gTime = gUnscaledTime = 0;
    gDelta = gUnscaledDelta = 0;
    gScale = 1;
    gFrame = 0;
}

}  // namespace engine
