#pragma once
// Game time. time() and deltaTime() are scaled by timeScale (0 stops them); the unscaled values
// follow the real frame times. The application advances it once per frame.
namespace engine {

class Time {
public:
    static double time();
    static float deltaTime();
    static double unscaledTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static long frameCount();

    // Called by the application at the start of each frame.
    static void advance(float unscaledDelta);
    static void reset();
};

}  // namespace engine
