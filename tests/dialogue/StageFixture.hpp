#pragma once
// A headless app with the dialogue stage, a fast pace for the script thread, and a "report"
// global through which test scripts tell what they saw. Frames are stepped by the test's own
// thread (the main thread); pump() steps until a condition holds, yielding a little between
// frames so the script thread gets its turns. The script thread runs in real time, as in the game
// (not in step with the frames as in the whole-game harnesses, DialoguePace.hpp), so waits are
// bounded by a generous real time, never by a count of frames: outcomes never depend on how long
// anything took.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DialoguePace.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/script/JsEngine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/dialogue/DialogueStage.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/dialogue/InteractiveTextController.hpp"
#include "game/localization/Service.hpp"
#include "game/puzzle/DebugSwitch.hpp"

namespace dialogue_test {

class StageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::setEnabled(false);
        if (!ferlow::Service::Instance()) ferlow::Service::CreateInstance("it");
    }

    void SetUp() override {
        app = std::make_unique<engine::HeadlessApp>();
        setLanguage("it");
    }

    void TearDown() override {
        // Tears the world down, the hosts with it: a script still running is stopped and joined.
        app.reset();
        ferlow::Constants::debugEnabled = false;
    }

    static void setLanguage(const std::string& code) {
        auto* service = ferlow::Service::Instance();
        if (service->CurrentLanguage() != code) service->ChangeLanguage(code);
    }

    // Builds the stage; `customize` may change the scene data before the host wakes up.
    ferlow::DramaticDialogueSystem& build(
        const std::function<void(ferlow::DramaticDialogueSystem&)>& customize = {}) {
        auto& scenes = engine::SceneManager::instance();
        scenes.beginBatch();
        ferlow::DramaticDialogueSystem& h = ferlow::DialogueStage::create();
        if (customize) customize(h);
        scenes.endBatch();
        ferlow::testing::quickenDialogue(h, 0.01);
        h.scriptEngine()->registerFunction("report", [this](engine::script::JsCall& c) {
            std::string line;
            for (const auto& a : c.args()) line += (line.empty() ? "" : " ") + a.text();
            note(line);
            return engine::script::JsValue::null();
        });
        host = &h;
        panel = h.interactiveTextController.get();
        app->step();  // start() of every component
        return h;
    }

    void run(const std::string& code, const std::string& callbackNote = "finished") {
        host->object().setActive(true);
        host->RunScript(
            code, [this, callbackNote] { note(callbackNote); }, "test.js");
    }

    void note(const std::string& line) {
        std::lock_guard guard(mutex_);
        reports_.push_back(line);
    }
    std::vector<std::string> reports() const {
        std::lock_guard guard(mutex_);
        return reports_;
    }
    bool reported(const std::string& line) const {
        auto r = reports();
        return std::find(r.begin(), r.end(), line) != r.end();
    }

    // Steps frames until pred() holds; false if it never did within a generous real-time limit.
    bool pump(const std::function<bool()>& pred, std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            app->step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    void pumpFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            app->step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    bool finished() const { return reported("finished"); }
    // Until the callback ran and the script thread is gone.
    bool runToEnd() {
        return pump([this] { return finished() && !host->isBusy(); });
    }

    static bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }
    static void press(const engine::Ref<engine::SceneObject>& o) { o->component<engine::Button>()->click(); }

    std::unique_ptr<engine::HeadlessApp> app;
    engine::LogCapture log;
    ferlow::DramaticDialogueSystem* host = nullptr;
    ferlow::InteractiveTextController* panel = nullptr;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> reports_;
};

}  // namespace dialogue_test
