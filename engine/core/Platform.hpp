#pragma once
// What the application needs from a back end (an SDL window, or the headless runner).
#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {

class Platform {
public:
    virtual ~Platform() = default;
    // Opens the window or whatever the back end needs; false with a message on failure.
    virtual bool open(std::string& error) {
        (void)error;
        return true;
    }
    // Queues this frame's raw events into engine::Input.
    virtual void pollEvents() {}
    // Real seconds since the previous frame (the headless runner returns a fixed 1/60 s).
    virtual float frameDelta() = 0;
    // Draws every camera, then the canvas.
    virtual void render() {}
    // Presents and paces the frame.
    virtual void endFrame() {}
    virtual bool quitRequested() const { return false; }
    // Size of the drawable area in pixels.
    virtual glm::ivec2 screenSize() const = 0;
    // Writes the current frame as a PNG; false with an error line when not possible.
    virtual bool screenshot(const std::string& path) = 0;
    virtual void close() {}
    // The headless runner: no window and no player watching (developer entries skip waits).
    virtual bool headless() const { return false; }
    // A back end whose frames come from outside (a browser's animation frames) takes the loop:
    // driveFrames calls `frame` once a frame until it returns false, and does not return to its
    // caller. The others leave the loop to Application::run.
    virtual bool drivesFrames() const { return false; }
    virtual void driveFrames(std::function<bool()> frame) { (void)frame; }
};

}  // namespace engine
