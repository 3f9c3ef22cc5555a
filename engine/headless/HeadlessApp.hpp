#pragma once
// A headless application for tests: a fresh engine world, a data folder of its own (removed
// afterwards), the asset root from FERLOW_ASSET_DIR, and helpers that step frames and press.
//
//   engine::HeadlessApp app;
//   auto& obj = engine::SceneObject::create("Board");
//   app.step();                      // one frame of 1/60 s
//   app.runFor(2.0);                 // frames until 2 s of game time have passed
//   app.tap({540, 960});             // a touch (and pointer) press and release
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Application.hpp"
#include "engine/headless/HeadlessPlatform.hpp"

namespace engine {

class HeadlessApp {
public:
    explicit HeadlessApp(glm::ivec2 screen = {1080, 1920});
    ~HeadlessApp();

    Application& app() { return *app_; }
    HeadlessPlatform& platform() { return *platform_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Loads build-list position 0 (register scenes first) as the game's start-up does.
    bool start();
    void step(int frames = 1);
    // Steps until the scaled game time has grown by seconds.
    void runFor(double seconds);
    // Steps until pred() holds or maxFrames have run; returns whether it held.
    bool runUntil(const std::function<bool()>& pred, int maxFrames = 6000);

    // Finger 0 and the pointer down at pos, then up one frame later (two frames in all).
    void tap(glm::vec2 pos);
    // Finger 0 and the pointer pressed at from, moved in steps to to, released.
    void drag(glm::vec2 from, glm::vec2 to, int steps = 10);

private:
    std::filesystem::path dataDir_;
    HeadlessPlatform* platform_ = nullptr;
    std::unique_ptr<Application> app_;
};

}  // namespace engine
