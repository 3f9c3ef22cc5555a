/*
 * Runs a single dialogue script as the whole program and reports the outcome as an exit code: 2
 * for a malformed answer list, 1 for an unreadable script, a failed start or logged errors,
 * otherwise 0. runDialogueEntry registers one scene whose builder sets up the camera and the stage
 * and starts the script; the script's end callback quits the application, which ends the frame
 * loop. In a headless run an auto player presses the buttons with the parsed answers.
 */
#include "game/dialogue/DialogueEntry.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/core/Application.hpp"
#include "engine/core/FileRead.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Settings.hpp"
#include "engine/render/Camera.hpp"
#include "engine/resources/Resources.hpp"
#include "game/dialogue/DialogueAutoPlayer.hpp"
#include "game/dialogue/DialogueStage.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/dialogue/InteractiveTextController.hpp"
#include "game/localization/ApplicationInitializer.hpp"
#include "game/localization/Service.hpp"

namespace ferlow {

namespace {

// A file, else an asset of that name; the reason when neither can be read.
std::optional<std::string> readScript(const std::string& file, std::string& reason) {
    engine::FileRead read = engine::readFile(file);
    if (read.ok()) return std::move(read.bytes);
    reason = read.reason;
    // Only a missing file falls back to the asset. A file that exists but cannot be read is
    // reported, so an asset of the same name does not hide the problem.
    if (read.status != engine::FileRead::Status::Missing) return std::nullopt;
    return engine::Resources::loadText(file);
}

}  // namespace

// An empty list is valid and gives no answers; nullopt means malformed. Each item must be a bare
// number, so "1,3" gives 1 and 3, while "1, 3" and "+1" are refused.
std::optional<std::vector<int32_t>> parseDialogueAnswers(std::string_view list) {
    std::vector<int32_t> out;
    if (list.empty()) return out;
    size_t pos = 0;
    // The loop also runs with pos equal to the size, so a trailing comma yields an empty item and
    // "1," is refused.
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        std::string_view item =
            list.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        int32_t v = 0;
        auto r = std::from_chars(item.data(), item.data() + item.size(), v);
        if (item.empty() || r.ec != std::errc() || r.ptr != item.data() + item.size()) return std::nullopt;
        out.push_back(v);
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    return out;
}

int runDialogueEntry(engine::Application& app) {
    const std::string file = engine::Settings::get("dialogue");
    std::string reason;
    std::optional<std::string> code = readScript(file, reason);
    if (!code) {
        std::fprintf(stderr, "ferlow: cannot read the dialogue script '%s': %s\n", file.c_str(),
                     reason.c_str());
        return 1;
    }
    // Checked in a windowed run too, although only the headless player uses the answers.
    std::optional<std::vector<int32_t>> answers = parseDialogueAnswers(engine::Settings::get("answers"));
    if (!answers) {
        std::fprintf(stderr, "ferlow: --answers takes numbers separated by commas\n");
        return 2;
    }
    const bool headless = app.platform().headless();

    // As the game starts: the log is off (unless --log-level forces it) and the texts are in the
    // start language.
    engine::Log::setEnabled(false);
    if (!Service::Instance()) {
        std::string systemLanguage;
        Service::CreateInstance(ApplicationInitializer::ChooseStartLanguage(systemLanguage));
    }

    auto& scenes = engine::SceneManager::instance();
    scenes.clearBuildList();
    // The builder holds its own copies of the script, the answers and the name, so it does not
    // depend on this function's locals; app is held by reference and must outlive it.
    scenes.addToBuildList("Dialogue", [script = *code, list = *answers, headless, file, &app]() {
        engine::SceneObject& cameraObject = engine::SceneObject::create("Main Camera");
        cameraObject.addComponent<engine::Camera>().backgroundColor = engine::Color::rgb(0xe9dcc4);
        DramaticDialogueSystem& host = DialogueStage::create();
        if (headless) {
            auto& player = host.object().addComponent<DialogueAutoPlayer>();
            if (auto* panel = host.interactionPanel.get())
                player.panel =
                    engine::Ref<InteractiveTextController>(panel->component<InteractiveTextController>());
            player.answers = list;
        }
        // Started last, when the camera, the stage and any auto player are in place.
        host.RunScript(
            script, [&app] { app.quit(0); }, file);
    });

    // Created before the start, so errors logged from there on can decide the exit code at the
    // end.
    engine::LogCapture capture;
    std::string error;
    if (!app.start(error)) {
        std::fprintf(stderr, "ferlow: %s\n", error.c_str());
        return 1;
    }
    if (headless) {
        // Frames at the game's pace, so that game time and the script's own pauses agree.
        using clock = std::chrono::steady_clock;
        const auto frame = std::chrono::microseconds(16667);
        auto next = clock::now();
        while (!app.quitting()) {
            app.step();
            next += frame;
            auto now = clock::now();
            // Short delays are made up by frames without a sleep, about three after 50 ms. Beyond
            // 100 ms the backlog is dropped, so a long stall is not followed by a burst of frames.
            if (next < now - std::chrono::milliseconds(100)) next = now;
            std::this_thread::sleep_until(next);
        }
    } else {
        app.run();
    }
    // The 0 given to quit does not settle the result: one captured error is enough to return 1.
    return capture.texts(engine::LogLevel::Error).empty() ? 0 : 1;
}

}  // namespace ferlow
