#pragma once
// The input state for scripts, as the global object "GameInput":
//   GameInput.pointerX, GameInput.pointerY   pointer position in screen pixels (origin bottom left)
//   GameInput.touchCount                     fingers on the screen
//   GameInput.pointerDown                    true while the pointer is held down
// Scripts run on a thread of their own and must not read engine::Input, which belongs to the main
// thread. The main thread copies the state here once per frame (capture()); the script reads the
// copy. Each value is published atomically on its own.
#include <atomic>
#include <memory>

namespace engine::script {

class JsEngine;

class ScriptInputState {
public:
    // Main thread: copies this frame's pointer and touches.
    void capture();
    void set(float x, float y, int touches, bool pointerHeld);

    float pointerX() const { return x_.load(std::memory_order_relaxed); }
    float pointerY() const { return y_.load(std::memory_order_relaxed); }
    int touchCount() const { return touches_.load(std::memory_order_relaxed); }
    bool pointerDown() const { return down_.load(std::memory_order_relaxed); }

    // Registers "GameInput", reading this state for as long as the engine lives.
    static void install(JsEngine& engine, std::shared_ptr<const ScriptInputState> state);

private:
    std::atomic<float> x_{0.0f}, y_{0.0f};
    std::atomic<int> touches_{0};
    std::atomic<bool> down_{false};
};

}  // namespace engine::script
