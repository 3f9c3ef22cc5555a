/*
 * Owns the platform and runs the frame loop on it. The constructor clears the engine's global
 * state, start opens the platform and loads the first scene of the build list, and run or runThen
 * then repeats step until the frame limit or a quit. Quitting only sets a flag, so a frame under
 * way still finishes before endLoop tells the scenes. The current application, the data folder and
 * the quit question are globals behind the static methods.
 */
#include "engine/core/Application.hpp"

#include <cstdlib>

#include "engine/core/AppIdentity.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/storage/Preferences.hpp"
#include "engine/task/Task.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/EventSystem.hpp"

namespace engine {
namespace {
Application* gCurrent = nullptr;
std::filesystem::path gDataDir;
std::function<bool()> gQuitQuestion;

// Runs at both ends of an Application's life, so nothing leaks into the next one. It drops the
// quit question too, which must therefore be set after construction; the data folder survives.
void resetWorld() {
    SceneManager::instance().reset();
    EventSystem::reset();
    TaskScheduler::instance().clear();
    Tween::reset();
    Input::reset();
    Time::reset();
    gQuitQuestion = nullptr;
}

// A variable that is set but empty counts as unset, hence the second test on each.
std::filesystem::path defaultDataDir() {
    const std::string& folder = appIdentity().folder;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / folder;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / folder;
    return std::filesystem::temp_directory_path() / folder;
}
}  // namespace

int Screen::width() {
    return gCurrent ? gCurrent->platform().screenSize().x : 1080;
}
int Screen::height() {
    return gCurrent ? gCurrent->platform().screenSize().y : 1920;
}

Application::Application(std::unique_ptr<Platform> platform) : platform_(std::move(platform)) {
    resetWorld();
    gCurrent = this;
}

Application::~Application() {
    // The scenes hear of the quit before the preferences are saved, so values they store at that
    // moment are still included.
    if (!quitNotified_) SceneManager::instance().applicationQuit();
    Preferences::save();
    resetWorld();
    platform_->close();
    // A newer Application may have taken the slot already; it must stay current.
    if (gCurrent == this) gCurrent = nullptr;
}

Application* Application::current() {
    return gCurrent;
}

const std::filesystem::path& Application::dataDir() {
    // The default is worked out once and kept, so the app identity has to be set before the first
    // call.
    if (gDataDir.empty()) gDataDir = defaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(gDataDir, ec);
    return gDataDir;
}

void Application::setQuitQuestion(std::function<bool()> ask) {
    gQuitQuestion = std::move(ask);
}

void Application::setDataDir(std::filesystem::path dir) {
    gDataDir = std::move(dir);
    Preferences::reload();
}

bool Application::start(std::string& error) {
    if (!platform_->open(error)) return false;
    auto& scenes = SceneManager::instance();
    if (scenes.buildListSize() > 0) {
        scenes.loadScene(0);
        scenes.processLoads();
    }
    return true;
}

// The order matters: input is settled before the scenes update, and tweens move after the late
// update but before rendering. Destroyed objects and scene loads wait until the picture is drawn.
void Application::step() {
    Time::advance(platform_->frameDelta());
    platform_->pollEvents();
    Input::beginFrame();          // ages last frame's state, then applies what was queued
    EventSystem::processFrame();  // widgets take their presses before any component sees them
    if (Input::keyDown(Key::Q) && Input::keyHeld(Key::Ctrl)) {
        Input::claimKey(Key::Q);
        // A question that returns true holds the quit back; with no question set, the program
        // quits at once.
        if (!(gQuitQuestion && gQuitQuestion())) quit(0);
    }
    auto& scenes = SceneManager::instance();
    scenes.updatePhase();
    TaskScheduler::instance().runFramePhase();
    scenes.lateUpdatePhase();
    Tween::update();
    platform_->render();
    TaskScheduler::instance().runEndOfFramePhase();
    scenes.flushDestroyed();
    scenes.processLoads();
    platform_->endFrame();
    if (platform_->quitRequested()) quit(0);
}

// A negative maxFrames means no limit; 3 runs frames 0, 1 and 2, and 0 runs none but still ends
// the loop properly.
int Application::run(long maxFrames, const std::function<void()>& beforeFrame) {
    for (long frame = 0; !quitting_ && (maxFrames < 0 || frame < maxFrames); ++frame) {
        if (beforeFrame) {
            beforeFrame();
            if (quitting_) break;
        }
        step();
    }
    return endLoop();
}

int Application::endLoop() {
    if (!quitNotified_) {
        // Set before the call, so neither a nested call nor the destructor notifies the scenes
        // twice.
        quitNotified_ = true;
        SceneManager::instance().applicationQuit();
    }
    return exitCode_;
}

void Application::runThen(long maxFrames, std::function<void()> beforeFrame,
                          std::function<void(int)> finished) {
    if (!platform_->drivesFrames()) {
        int code = run(maxFrames, beforeFrame);
        if (finished) finished(code);
        return;
    }
    // Here each callback is one pass of the loop in run, with the counter kept in the lambda. With
    // maxFrames 3, three calls step and return true; the fourth ends the loop and returns false.
    // It captures this, so the Application must outlive the callbacks.
    platform_->driveFrames([this, maxFrames, frame = 0L, beforeFrame = std::move(beforeFrame),
                            finished = std::move(finished)]() mutable {
        bool going = !quitting_ && (maxFrames < 0 || frame < maxFrames);
        if (going && beforeFrame) {
            beforeFrame();
            going = !quitting_;
        }
        if (going) {
            step();
            ++frame;
            return true;
        }
        int code = endLoop();
        if (finished) finished(code);
        return false;
    });
}

// A later call replaces the exit code of an earlier one.
void Application::quit(int exitCode) {
    quitting_ = true;
    exitCode_ = exitCode;
}

}  // namespace engine
