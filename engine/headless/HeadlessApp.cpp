/*
 * Sets up an isolated application for one test and drives it frame by frame. The constructor
 * prepares the data folder, the dry-run switch and the platform before the application is built,
 * and the destructor takes the application down before deleting the folder. Input helpers queue
 * events and then step, so the game receives them through the same per-frame path as other input.
 */
#include "engine/headless/HeadlessApp.hpp"

#include "engine/headless/SilentMixer.hpp"

#include <unistd.h>

#include <atomic>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/storage/Preferences.hpp"

namespace engine {

HeadlessApp::HeadlessApp(glm::ivec2 screen) {
    static std::atomic<int> counter{0};
    // The process id separates test processes running at once, and the counter separates instances
    // within one process.
    dataDir_ = std::filesystem::temp_directory_path() /
               ("ferlow-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A folder left by an earlier process with the same id would otherwise leak its files into
    // this test.
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    Application::setDataDir(dataDir_);
    Device::setDryRun(true);
    auto platform = std::make_unique<HeadlessPlatform>(screen);
    // The raw pointer must be taken before the move, which leaves the local unique_ptr empty.
    platform_ = platform.get();
    app_ = std::make_unique<Application>(std::move(platform));
    SilentMixer::install();  // every test starts with an empty sound log
}

HeadlessApp::~HeadlessApp() {
    app_.reset();
    Preferences::reload();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dataDir_, ec);
}

bool HeadlessApp::start() {
    std::string error;
    bool ok = app_->start(error);
    if (!ok) Log::error(error);
    return ok;
}

void HeadlessApp::step(int frames) {
    for (int i = 0; i < frames; ++i) app_->step();
}

void HeadlessApp::runFor(double seconds) {
    const double end = Time::time() + seconds;
    // The small tolerance stops rounding from costing an extra frame. At normal speed and 1/60 s a
    // step, 2 s takes about 120 frames; at half time scale, about 240.
    for (int guard = 0; Time::time() + 1e-9 < end && guard < 1000000; ++guard) {
        // With time stopped the target would not come closer, so the loop gives up early.
        if (Time::timeScale() == 0.0f) break;
        app_->step();
    }
}

bool HeadlessApp::runUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        app_->step();
    }
    // One last check covers the state after the final step; with maxFrames at 0 it is the only
    // check.
    return pred();
}

void HeadlessApp::tap(glm::vec2 pos) {
    Input::queueTouch(0, TouchPhase::Began, pos);
    Input::queuePointer(pos, true);
    step();
    Input::queueTouch(0, TouchPhase::Ended, pos);
    Input::queuePointer(pos, false);
    step();
}

void HeadlessApp::drag(glm::vec2 from, glm::vec2 to, int steps) {
    Input::queueTouch(0, TouchPhase::Began, from);
    Input::queuePointer(from, true);
    step();
    // Starting at 1 makes the last move land exactly on the end point. Ten steps take twelve
    // frames with the press and the release.
    for (int i = 1; i <= steps; ++i) {
        glm::vec2 p = glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps));
        Input::queueTouch(0, TouchPhase::Moved, p);
        Input::queuePointerMove(p);
        step();
    }
    Input::queueTouch(0, TouchPhase::Ended, to);
    Input::queuePointer(to, false);
    step();
}

}  // namespace engine
