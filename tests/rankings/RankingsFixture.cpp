/*
 * Sets up and tears down the process-wide state a rankings test runs on: the scene build list, the
 * device overrides, the text service and the persistence manager's backend. The constructor
 * completes that setup before it starts the app, so the first scene already finds it. After that
 * the helpers press elements by path and step frames, while storedState reads the saved record
 * back from the preferences. The destructor takes back the scene list and the device overrides, so
 * one world has to be gone before the next is built.
 */
#include "RankingsFixture.hpp"

#include <cstdlib>

#include "DialoguePace.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/device/Device.hpp"
#include "engine/render/Screenshot.hpp"
#include "engine/storage/Preferences.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/dialogue/DialogueStage.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/level/LevelAutoplay.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/GameStateJson.hpp"

namespace ferlow::testing {

RankingsWorld::RankingsWorld(WorldOptions options) {
    app_ = std::make_unique<engine::HeadlessApp>();
    engine::Log::setEnabled(false);
    engine::Device::overrideUniqueIdentifier(kDevice);
    engine::Device::overrideReachability(true);
    auto& scenes = engine::SceneManager::instance();
    scenes.clearBuildList();
    for (auto& [name, builder] : options.scenes) scenes.addToBuildList(name, builder);
    scenes.addToBuildList("1_MainMenu", []() { engine::SceneObject::create("Main Menu Stand-in"); });
    const char* lang = std::getenv("FERLOW_TEST_LANG");
    const std::string language = lang && *lang ? lang : "en";
    // The service outlives a world, so a later world switches its language instead of creating it
    // again.
    if (!Service::IsInstantiated())
        Service::CreateInstance(language);
    else
        Service::Instance()->ChangeLanguage(language);
    PersistenceManager& pm = PersistenceManager::instance();
    // Made even when options.backend takes its place, so backend() still has an object to return;
    // its call list then stays empty.
    scripted_ = std::make_shared<ScriptedBackend>();
    if (options.backend)
        pm.setBackendService(options.backend);
    else
        pm.setBackendService(scripted_);
    if (options.prepare) {
        options.prepare(pm.getGameState());
        pm.Synchronize();
    }
    SoundManager::instance();
    lockstep_ = std::make_unique<DialogueLockstep>();
    app_->start();
    quickenDialogues();
    // What the default backend said before the scripted one took its place is not the test's.
    log.clear();
}

RankingsWorld::~RankingsWorld() {
    // The app goes first, while the device overrides and lockstep_ still exist; members are
    // destroyed after this body.
    app_.reset();
    engine::SceneManager::instance().clearBuildList();
    engine::Device::overrideUniqueIdentifier(std::nullopt);
    engine::Device::overrideReachability(std::nullopt);
}

GameState& RankingsWorld::state() {
    return PersistenceManager::instance().getGameState();
}

bool RankingsWorld::activeSceneIs(const std::string& name) const {
    auto* scene = engine::SceneManager::instance().activeScene();
    return scene && scene->name() == name;
}

// A failed ASSERT returns from this method alone, so the calling test runs on after it.
void RankingsWorld::tap(const std::string& path) {
    engine::SceneObject* element = findPath(path);
    ASSERT_NE(element, nullptr) << path;
    auto at = LevelAutoplay::screenPositionOfUi(*element);
    ASSERT_TRUE(at.has_value()) << path;
    app_->tap(*at);
}

void RankingsWorld::quickenDialogues() {
    engine::SceneManager::instance().forEachRoot([](engine::SceneObject& root) {
        if (auto* host = root.component<DramaticDialogueSystem>()) quickenDialogue(*host);
    });
}

bool RankingsWorld::finishDialogues(int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        engine::SceneObject* stage = engine::SceneObject::find(DialogueStage::ObjectName);
        if (!stage || !stage->activeSelf()) return true;
        auto* host = stage->component<DramaticDialogueSystem>();
        InteractiveTextController* panel = host ? host->interactiveTextController.get() : nullptr;
        engine::SceneObject* next = panel ? panel->nextButton.get() : nullptr;
        if (next && next->activeInHierarchy())
            if (auto at = LevelAutoplay::screenPositionOfUi(*next)) {
                app_->tap(*at);
                // With the loop's own increment a press counts as three frames against maxFrames.
                frame += 2;
                continue;
            }
        app_->step();
    }
    return false;
}

void RankingsWorld::picture(const std::string& name) {
    const char* dir = std::getenv("FERLOW_RANKINGS_SHOTS");
    if (!dir || !*dir) return;
    // A run that takes pictures steps this extra frame; others return above. The language ends the
    // file name: "rankings_loading" gives rankings_loading_en.png.
    app_->step();
    const std::string lang = Service::Instance() ? Service::Instance()->CurrentLanguage() : "en";
    EXPECT_TRUE(engine::writeScreenshot(std::string(dir) + "/" + name + "_" + lang + ".png", 1080, 1920));
}

// An unreadable record fails the test without stopping it and yields a default record, which goes
// through afterLoad as well.
GameState RankingsWorld::storedState() const {
    auto read = GameStateJson::read(engine::Preferences::getString(PersistenceManager::GAME_STATE_ID));
    EXPECT_TRUE(read.state.has_value()) << read.error;
    GameState record = read.state ? *read.state : GameState();
    record.afterLoad();
    return record;
}

}  // namespace ferlow::testing
