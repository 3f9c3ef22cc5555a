// ferlow: parses the command line, reads the settings, picks the back end and runs the game.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AssetFolder.hpp"
#include "app/Backend.hpp"
#include "app/CommandLine.hpp"
#include "app/Gallery.hpp"
#include "app/InputScript.hpp"
#include "app/LevelEntry.hpp"
#include "app/RepeatableRun.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/FileRead.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Settings.hpp"
#include "engine/device/Device.hpp"
#include "engine/resources/Resources.hpp"
#include "game/GameInterface.hpp"
#include "game/GameScenes.hpp"
#include "game/backend/AzureService.hpp"
#include "game/dialogue/DialogueEntry.hpp"

namespace {

// The command line wins over the settings files. A settings file that cannot be used is said
// on stderr, as a bad --lang is: the game goes on with the other settings.
void applySettings(const ferlow::CommandLine& cl) {
    using engine::Settings;
    for (const std::string& problem :
         Settings::load(engine::Resources::root() / "settings.json", Settings::userConfigPath()))
        std::fprintf(stderr, "ferlow: warning: %s\n", problem.c_str());
    if (!cl.lang.empty()) Settings::set("lang", cl.lang);
    if (!cl.backend.empty()) Settings::set("backend", cl.backend);
    if (!cl.backendUrl.empty()) Settings::set("backendUrl", cl.backendUrl);
    if (!cl.caFile.empty()) Settings::set("caFile", cl.caFile);
    if (cl.online) Settings::set(*cl.online ? "online" : "offline", "true");
    if (!cl.dialogue.empty()) Settings::set("dialogue", cl.dialogue);
    if (!cl.answers.empty()) {
        std::string list;
        for (int a : cl.answers) list += (list.empty() ? "" : ",") + std::to_string(a);
        Settings::set("answers", list);
    }
}

// An autoplayed level must never change the player's save: without --data-dir it plays in a
// folder of its own, removed when the run ends.
class ThrowawayDataDir {
public:
    ThrowawayDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ferlow-autoplay-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~ThrowawayDataDir() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    ThrowawayDataDir(const ThrowawayDataDir&) = delete;
    ThrowawayDataDir& operator=(const ThrowawayDataDir&) = delete;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// A run of the game: the application, the input script that drives it and the exact replay of a
// headless run, if any.
struct Run {
    std::unique_ptr<engine::Application> app;
    std::optional<ferlow::InputScript> script;
    std::optional<ferlow::RepeatableRun> repeatable;
    std::string screenshot;
    int code = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ferlow::CommandLine cl;
    if (auto error = ferlow::CommandLine::parse(args, cl)) {
        std::fprintf(stderr, "ferlow: %s\n\n%s", error->c_str(), ferlow::CommandLine::usage().c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(ferlow::CommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("ferlow %s\n", FERLOW_VERSION);
        return 0;
    }

    // A normal run writes no log lines; --log-level turns them on for diagnosis.
    engine::Log::setEnabled(false);
    if (!cl.logLevel.empty()) {
        engine::LogLevel level;
        engine::Log::parseLevel(cl.logLevel, level);
        engine::Log::forceLevel(level);
    }
    if (!cl.assetDir.empty()) engine::Resources::setRoot(cl.assetDir);
    if (auto problem = ferlow::assetFolderProblem(engine::Resources::root())) {
        std::fprintf(stderr, "ferlow: %s\n", problem->c_str());
        return 1;
    }
    if (!cl.lang.empty()) {
        if (auto problem = ferlow::languageProblem(cl.lang, ferlow::catalogueLanguages())) {
            std::fprintf(stderr, "ferlow: warning: %s\n", problem->c_str());
            cl.lang.clear();
        }
    }
    if (!cl.backendUrl.empty()) {
        if (auto problem = ferlow::CommandLine::backendUrlProblem(cl.backendUrl)) {
            std::fprintf(stderr, "ferlow: warning: %s\n", problem->c_str());
            cl.backendUrl.clear();
        }
    }
    std::unique_ptr<ThrowawayDataDir> throwaway;
    if (cl.autoplay && cl.dataDir.empty()) {
        throwaway = std::make_unique<ThrowawayDataDir>();
        if (throwaway->path().empty()) {
            std::fprintf(stderr,
                         "ferlow: no temporary data folder for --autoplay; name one with --data-dir DIR\n");
            return 1;
        }
        cl.dataDir = throwaway->path().string();
    }
    if (!cl.dataDir.empty()) engine::Application::setDataDir(cl.dataDir);
    applySettings(cl);
    if (!cl.caFile.empty()) {
        if (engine::FileRead ca = engine::readFile(cl.caFile); !ca.ok()) {
            std::fprintf(stderr, "ferlow: cannot read the CA file '%s': %s\n", cl.caFile.c_str(),
                         ca.reason.c_str());
            return 1;
        }
    }
    // A rankings service on this machine (`make run`'s) needs no network to be reached.
    engine::Device::setServiceAddress(ferlow::AzureService::selectedBasePath());
    if (cl.online) engine::Device::overrideReachability(*cl.online);
    // A fresh data folder is not a fresh player: the service knows this machine's device. A run
    // that needs a player of its own (a test, a second player on one machine) names its device.
    if (!cl.deviceId.empty()) engine::Device::overrideUniqueIdentifier(cl.deviceId);

    std::string error;
    std::unique_ptr<engine::Platform> platform = ferlow::Backend::make(cl.headless, error);
    if (!platform) {
        std::fprintf(stderr, "ferlow: %s\n", error.c_str());
        return 2;
    }

    // What the frames use lives on the heap: in a browser they run on after main() has returned.
    auto run = std::make_shared<Run>();
    run->app = std::make_unique<engine::Application>(std::move(platform));
    run->screenshot = cl.screenshot;
    engine::Application& app = *run->app;
    if (!cl.input.empty()) run->script.emplace(cl.input, cl.headless);
    // Every entry, the developer's included, moves and answers presses as the game does, with
    // the player's saved "reduce motion".
    ferlow::installGameInterface();
    // Developer entries: one dialogue script on the stage, one level, or the engine gallery.
    if (!cl.dialogue.empty()) return ferlow::runDialogueEntry(app);
    // Headless runs (tests, screenshots, scripted flows) replay exactly.
    if (cl.headless) run->repeatable.emplace();
    if (cl.level) {
        if (int code = ferlow::prepareLevelEntry(app, *cl.level, cl.autoplay)) return code;
    } else if (cl.gallery) {
        engine::SceneManager::instance().addToBuildList("Gallery", engine::buildGalleryScene);
    } else {
        ferlow::registerGameScenes();
    }

    if (!app.start(error)) {
        std::fprintf(stderr, "ferlow: %s\n", error.c_str());
        return 1;
    }
    if (run->script && !run->script->open(app)) return 1;
    app.runThen(
        cl.frames,
        [run] {
            ferlow::Backend::beforeFrame(run->app->platform());
            if (run->repeatable) run->repeatable->beforeFrame();
            if (run->script) run->script->beforeFrame(*run->app);
        },
        [run](int code) {
            if (run->script) code = run->script->finish(*run->app, code);
            if (!run->screenshot.empty() && !run->app->platform().screenshot(run->screenshot)) {
                std::fprintf(stderr, "ferlow: could not write the screenshot '%s'\n",
                             run->screenshot.c_str());
                code = 1;
            }
            run->code = code;
        });
    return run->code;
}
