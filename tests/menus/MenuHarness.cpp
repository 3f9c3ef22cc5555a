/*
 * Boots the game headless for a menu test and drives it by object paths and frame counts. The
 * constructor sets language, scenes and progress before it starts the app, and the calls that wait
 * then step frames until a condition holds or their frame budget runs out. A helper object that
 * outlives scene changes equips each dialogue stage it finds, so scripts advance without the test
 * pressing anything. The destructor lets a running script end before the app goes.
 */
#include "MenuHarness.hpp"

#include <gtest/gtest.h>

#include "DialoguePace.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/storage/Preferences.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/GameInterface.hpp"
#include "game/GameScenes.hpp"
#include "game/dialogue/DialogueAutoPlayer.hpp"
#include "game/dialogue/DialogueStage.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/level/LevelAutoplay.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/PersistenceManager.hpp"

namespace ferlow::testing {

namespace {

// Each frame: the dialogue stage of the scene, if any, at a test pace and with a presser.
class DialogueSpeeder : public engine::Component {
public:
    void update() override {
        engine::SceneObject* stage = engine::SceneObject::find(DialogueStage::ObjectName);
        if (!stage) return;
        auto* host = stage->component<DramaticDialogueSystem>();
        // A stage that already has the auto player was equipped on an earlier frame, so pace and
        // presser are set once per stage object; a stage in a newly loaded scene gets its own.
        if (!host || stage->component<DialogueAutoPlayer>()) return;
        quickenDialogue(*host);
        auto& presser = stage->addComponent<DialogueAutoPlayer>();
        if (auto* panel = host->interactionPanel.get())
            presser.panel =
                engine::Ref<InteractiveTextController>(panel->component<InteractiveTextController>());
    }
};

// The dialogue host of the loaded scenes, shown or hidden.
DramaticDialogueSystem* stageHost() {
    DramaticDialogueSystem* host = nullptr;
    // Walks the roots because a closed stage is inactive while its script may still be running;
    // the first host found is kept.
    engine::SceneManager::instance().forEachRoot([&](engine::SceneObject& root) {
        if (!host && root.name() == DialogueStage::ObjectName)
            host = root.component<DramaticDialogueSystem>();
    });
    return host;
}

}  // namespace

MenuHarness::MenuHarness(std::function<void(GameState&)> prepare, const std::string& language) {
    app_ = std::make_unique<engine::HeadlessApp>();
    engine::Log::setEnabled(false);
    if (!language.empty()) engine::Preferences::setString("lang", language);
    // The start-up makes the service once per process; later runs start in their language.
    if (Service::IsInstantiated()) Service::Instance()->ChangeLanguage(language.empty() ? "it" : language);
    auto& scenes = engine::SceneManager::instance();
    scenes.clearBuildList();
    registerGameScenes();
    // As the program does before its first scene.
    installGameInterface();
    // The record must be filled before start() below, since the splash and the menu choose their
    // popups and dialogues from these flags.
    if (prepare) prepare(PersistenceManager::instance().getGameState());
    auto& speeder = engine::SceneObject::create("Dialogue Speeder");
    speeder.addComponent<DialogueSpeeder>();
    // Without this the speeder would go with the first scene, and dialogues in the menu would wait
    // for a press.
    speeder.dontDestroyOnLoad();
    lockstep_ = std::make_unique<DialogueLockstep>();
    app_->start();
}

MenuHarness::~MenuHarness() {
    // A dialogue thread still on its way out would be cut off by the tear-down.
    app_->runUntil(
        [] {
            auto* host = stageHost();
            return !host || !host->isScriptRunning();
        },
        2000);
    // Reset by hand so the app goes while the lockstep still exists; left to the members' reverse
    // order, the lockstep would go first.
    app_.reset();
    engine::SceneManager::instance().clearBuildList();
}

GameState& MenuHarness::state() {
    return PersistenceManager::instance().getGameState();
}

bool MenuHarness::sceneIs(const std::string& name) const {
    auto* scene = engine::SceneManager::instance().activeScene();
    return scene && scene->name() == name;
}

bool MenuHarness::runUntilScene(const std::string& name, int maxFrames) {
    return app_->runUntil([&] { return sceneIs(name); }, maxFrames);
}

// True means the tap was sent, not that a button took it: something lying on top may receive it
// instead. A missing or inactive object, or one without a screen position, gives false and sends
// nothing.
bool MenuHarness::tap(const std::string& path) {
    engine::SceneObject* o = findPath(path);
    if (!o || !o->activeInHierarchy()) return false;
    auto at = LevelAutoplay::screenPositionOfUi(*o);
    if (!at) return false;
    app_->tap(*at);
    return true;
}

bool MenuHarness::shown(const std::string& path) const {
    engine::SceneObject* o = findPath(path);
    return o && o->activeInHierarchy();
}

bool MenuHarness::finishDialogues(int maxFrames) {
    // A missing or inactive stage counts as finished, so a dialogue about to open gets two frames
    // to appear; otherwise the wait could end at once.
    app_->step(2);
    return app_->runUntil(
        [] {
            engine::SceneObject* stage = engine::SceneObject::find(DialogueStage::ObjectName);
            return !stage || !stage->activeSelf();
        },
        maxFrames);
}

bool MenuHarness::reachMenu() {
    if (!runUntilScene("0_Splash", 120)) {
        ADD_FAILURE() << "no splash";
        return false;
    }
    app_->step(2);  // the splash has started: the button hides until the next scene is ready
    if (!app_->runUntil([&] { return shown("Splash Canvas/Play Holder/Play"); }, 600)) {
        ADD_FAILURE() << "the play button never showed";
        return false;
    }
    app_->step(2);  // laid out and hit-testable
    if (!tap("Splash Canvas/Play Holder/Play")) {
        ADD_FAILURE() << "no play";
        return false;
    }
    // The introduction is optional: when the record marks it as seen the popup stays hidden and
    // this is skipped; only a shown popup that cannot be tapped fails.
    if (shown("Splash Popups/Popup Intro") && !tap("Splash Popups/Popup Intro/Card/Close")) {
        ADD_FAILURE() << "the introduction cannot be closed";
        return false;
    }
    if (runUntilScene("1_MainMenu", 600)) {
        app_->runFor(1.0);  // the menu has started and its curtain has lifted
        return true;
    }
    auto* scene = engine::SceneManager::instance().activeScene();
    ADD_FAILURE() << "no main menu: " << (scene ? scene->name() : "none") << " popup "
                  << shown("Splash Popups/Popup Intro") << " fade "
                  << engine::SceneObject::find("Fade To Black")->component<engine::Image>()->color.a;
    return false;
}

}  // namespace ferlow::testing
