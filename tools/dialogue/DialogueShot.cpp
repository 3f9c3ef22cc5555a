// ferlow-dialogue-shot SCRIPT OUT.png [LANG] [N]
// Runs SCRIPT on the dialogue stage without a window and writes OUT.png when the Nth line or
// choice (1 by default) waits for the player, then quits. Earlier lines are acknowledged and
// earlier choices answered with 1. Exit code 0 when the picture was written.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessPlatform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "game/dialogue/DialogueStage.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/dialogue/InteractiveTextController.hpp"
#include "game/localization/Service.hpp"

namespace {
// An empty reference counts as not shown. The object's parents count too, so a button inside a
// hidden panel is not shown.
bool shown(const engine::Ref<engine::SceneObject>& o) {
    return o && o->activeInHierarchy();
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: ferlow-dialogue-shot SCRIPT OUT.png [LANG] [N]\n");
        return 2;
    }
    // Binary mode hands over the script's bytes without any newline translation.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ferlow-dialogue-shot: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string out = argv[2];
    const std::string lang = argc > 3 ? argv[3] : "it";
    // Text that is no number reads as 0, and 0 or less is raised to 1.
    const int wanted = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;

    engine::Log::setEnabled(false);
    engine::Application app(std::make_unique<engine::HeadlessPlatform>());
    ferlow::Service::CreateInstance(lang);
    // Stays null until the scene below is built, so the loop checks it in each frame.
    ferlow::DramaticDialogueSystem* host = nullptr;
    engine::SceneManager::instance().addToBuildList("Shot", [&]() {
        engine::SceneObject::create("Main Camera").addComponent<engine::Camera>().backgroundColor =
            engine::Color::rgb(0x9fd3e6);
        host = &ferlow::DialogueStage::create();
        // A script that runs out before the wanted stop quits the application, which ends the loop
        // below.
        host->RunScript(
            script, [&app] { app.quit(1); }, argv[1]);
    });
    std::string error;
    if (!app.start(error)) {
        std::fprintf(stderr, "ferlow-dialogue-shot: %s\n", error.c_str());
        return 1;
    }
    int seen = 0;
    bool waiting = false;
    // The cap is 36000 passes. With at least 2 ms of sleep in each, a script that never gets to
    // the wanted stop is given up after 72 seconds or more.
    for (long frame = 0; !app.quitting() && frame < 60 * 600; ++frame) {
        app.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        auto* panel = host ? host->interactiveTextController.get() : nullptr;
        if (!panel) continue;
        const bool line = shown(panel->nextButton), choice = shown(panel->multiChoiceButtonContainer);
        // Neither button showing means the last stop is over, so the next one to appear counts as
        // new.
        if (!line && !choice) {
            waiting = false;
            continue;
        }
        // A stop stays on screen for many frames; this makes it count once.
        if (waiting) continue;
        // Let the figures arrive before the picture.
        app.step(), app.step();
        // The picture is taken before anything is clicked, so it shows the stop unanswered. With N
        // = 2 the first stop is clicked away and the second is written.
        if (++seen == wanted) {
            if (!app.platform().screenshot(out)) return 1;
            std::printf("wrote %s\n", out.c_str());
            return 0;
        }
        waiting = true;
        // A plain line goes on with the next button; a choice takes its first answer.
        auto& target = line ? panel->nextButton : panel->mcButton1;
        if (auto* b = target->component<engine::Button>()) b->click();
    }
    std::fprintf(stderr, "ferlow-dialogue-shot: the script ended before line or choice %d\n", wanted);
    return 1;
}
