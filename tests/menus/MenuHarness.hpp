#pragma once
// The whole game on the headless runner from its first scene, on a fresh data folder, with
// helpers to press what a player sees. Every dialogue plays itself at a test pace, its script
// thread in step with the frames.
#include <memory>
#include <string>

#include "ScenePath.hpp"
#include "engine/analytics/AnalyticsCapture.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "game/puzzle/GameState.hpp"

namespace ferlow::testing {

class DialogueLockstep;

class MenuHarness {
public:
    // prepare runs on the fresh progress record before the first scene starts.
    explicit MenuHarness(std::function<void(GameState&)> prepare = {}, const std::string& language = "en");
    ~MenuHarness();

    engine::HeadlessApp& app() { return *app_; }
    GameState& state();
    bool sceneIs(const std::string& name) const;
    bool runUntilScene(const std::string& name, int maxFrames = 3000);
    // Taps the centre of the object at a path of names from a root object ("Splash Canvas/Play").
    bool tap(const std::string& path);
    // Whether the object at the path is active in the hierarchy.
    bool shown(const std::string& path) const;
    // Steps until the dialogue stage has closed.
    bool finishDialogues(int maxFrames = 6000);
    // Opens the menu from a fresh start with the given record (the splash's play, no intro).
    bool reachMenu();

    engine::AnalyticsCapture analytics;
    engine::LogCapture log;

private:
    std::unique_ptr<engine::HeadlessApp> app_;
    std::unique_ptr<DialogueLockstep> lockstep_;
};

}  // namespace ferlow::testing
