#pragma once
// Runs the frame loop on a platform back end. One frame:
//   input, start + update, frame tasks, lateUpdate, tweens, render, end-of-frame tasks,
//   deferred destroys, scene loads.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/Platform.hpp"

namespace engine {

class Application {
public:
    explicit Application(std::unique_ptr<Platform> platform);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* current();

    // Ctrl+Q quits at once, unless a screen asks first: while set, `ask` is called instead and
    // returns true when it took the request (it asks the player and quits on yes).
    static void setQuitQuestion(std::function<bool()> ask);

    // Opens the platform and loads build-list position 0; false (with an error) if it fails.
    bool start(std::string& error);
    void step();
    // Runs until quit (or maxFrames when >= 0); returns the exit code. beforeFrame, when given,
    // runs before each frame (a driver that queues input as a back end would).
    int run(long maxFrames = -1, const std::function<void()>& beforeFrame = {});
    // The same loop, then `finished` with the exit code. On a back end that drives the frames
    // itself (a browser) this hands the loop over and never returns: whatever the frames and
    // `finished` use must outlive the caller's stack.
    void runThen(long maxFrames, std::function<void()> beforeFrame, std::function<void(int)> finished);
    void quit(int exitCode = 0);
    bool quitting() const { return quitting_; }
    int exitCode() const { return exitCode_; }

    Platform& platform() { return *platform_; }

    // The user data folder (preferences, saved state, analytics). Created on first use.
    static const std::filesystem::path& dataDir();
    static void setDataDir(std::filesystem::path dir);

private:
    int endLoop();

    std::unique_ptr<Platform> platform_;
    bool quitting_ = false;
    bool quitNotified_ = false;
    int exitCode_ = 0;
};

}  // namespace engine
