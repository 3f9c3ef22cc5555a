#include "game/persistence/PersistenceManager.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Settings.hpp"
#include "engine/device/Device.hpp"
#include "engine/storage/Preferences.hpp"
#include "engine/storage/StorageNotices.hpp"
#include "game/backend/AzureService.hpp"
#include "game/backend/MockService.hpp"
#include "game/persistence/SaveNoticeBanner.hpp"
#include "game/puzzle/DebugSwitch.hpp"
#include "game/puzzle/GameStateJson.hpp"

namespace ferlow {
namespace {

std::string timestamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

PersistenceManager& PersistenceManager::instance() {
    if (PersistenceManager* existing = _instance.get(); existing && !existing->object().isDestroying()) {
        existing->initialize();
        return *existing;
    }
    engine::SceneObject& holder = engine::SceneObject::create(OBJECT_NAME);
    holder.dontDestroyOnLoad();
    PersistenceManager& manager = holder.addComponent<PersistenceManager>();
    _instance = engine::Ref<PersistenceManager>(&manager);
    // Normally awake has run by now; inside a scene builder it would wait, but the caller needs
    // the record at once.
    manager.initialize();
    return manager;
}

void PersistenceManager::awake() {
    initialize();
}

void PersistenceManager::initialize() {
    if (initialized_) return;
    initialized_ = true;
    // Whatever the loading below finds wrong with the saved files is told on screen.
    SaveNoticeBanner::ensure();
    initPlayerPref();
    state = loadGameState();
    ensurePlayerRecord();
    setBackendService(makeBackend(state));
}

void PersistenceManager::ensurePlayerRecord() {
    if (state.IsRegistered || !state.Player.DeviceId.empty()) return;
    state.Player = ferlow::Player{engine::Device::uniqueIdentifier(), "Player", 0};
    writeGameState(state);
}

void PersistenceManager::setBackendService(std::shared_ptr<ferlow::BackendService> backend) {
    if (!backend) return;
    backend_ = std::move(backend);
    backend_->setTaskHost(this);
}

std::shared_ptr<ferlow::BackendService> PersistenceManager::makeBackend(const GameState& record) {
    if (engine::Settings::get("backend") == "offline") {
        std::optional<ferlow::Player> player;
        if (!record.Player.DeviceId.empty() || record.IsRegistered) player = record.Player;
        return std::make_shared<MockService>(player);
    }
    return std::make_shared<AzureService>();
}

void PersistenceManager::initPlayerPref() {
    if (!engine::Preferences::hasKey(GAME_STATE_ID)) {
        if (Constants::debugEnabled) engine::Log::info("PlayerPref first time writing game state.");
        ResetGameState();
    }
    if (Constants::debugEnabled) engine::Log::info("PlayerPref first time initialization done.");
}

void PersistenceManager::ResetGameState() {
    state = GameState();
    // Every reader of the record expects a player record; start-up would make the same one. The
    // fresh record goes into the store first and the one with the player record follows at once,
    // so only that one is flushed: a run that dies in between finds no record next time and
    // starts fresh again, as it would had the first been flushed too.
    putGameState(state);
    ensurePlayerRecord();
}

void PersistenceManager::writeGameState(GameState& record) {
    if (!putGameState(record)) return;
    if (!engine::Preferences::save())
        engine::Log::error("PersistenceManager: the game state could not be saved");
}

bool PersistenceManager::putGameState(GameState& record) {
    // The store holds the only copy of a damaged record: this run's record never replaces it.
    if (keepStoredText_) return false;
    record.beforeWrite();
    std::string text = GameStateJson::write(record);
    if (Constants::debugEnabled) engine::Log::info("Writing playerpref: " + text);
    engine::Preferences::setString(GAME_STATE_ID, text);
    return true;
}

GameState PersistenceManager::loadGameState() {
    std::string text = engine::Preferences::getString(GAME_STATE_ID);
    if (Constants::debugEnabled) engine::Log::info("Loading playerpref: " + text);
    GameStateJson::ReadResult read = GameStateJson::read(text);
    GameState record;
    if (read.state) {
        record = std::move(*read.state);
    } else {
        engine::Log::errorf("PersistenceManager: {}; starting from a fresh game state", read.error);
        if (!keepAside(text)) {
            // Without a copy elsewhere, the text stays where it is, and this run saves no record
            // over it: the player is told, as for a preferences file that cannot be read.
            keepStoredText_ = true;
            engine::Log::errorf(
                "PersistenceManager: the unreadable game state stays in '{}'; this game will "
                "not be saved",
                engine::Preferences::filePath().string());
            engine::StorageNotices::post(
                {engine::StorageNotice::Kind::CannotRead, read.error, engine::Preferences::filePath()});
        }
        // A fresh record, as a first run would have written it.
        record.s_levelStars = "";
        record.s_levelScores = "";
    }
    record.afterLoad();
    return record;
}

bool PersistenceManager::keepAside(const std::string& text) {
    const std::filesystem::path base =
        engine::Application::dataDir() / (GAME_STATE_ID + ".corrupt-" + timestamp());
    std::filesystem::path path = base;
    int error = engine::Preferences::writeNewFile(path, text);
    for (int n = 1; error == EEXIST && n < 1000; ++n) {
        path = base.string() + "-" + std::to_string(n);
        error = engine::Preferences::writeNewFile(path, text);
    }
    if (error != 0) {
        engine::Log::errorf("PersistenceManager: the unreadable game state could not be kept as '{}': {}",
                            path.string(), std::strerror(error));
        return false;
    }
    engine::Log::errorf("PersistenceManager: the unreadable game state was kept as '{}'", path.string());
    engine::StorageNotices::post({engine::StorageNotice::Kind::SetAside, "", path});
    return true;
}

void PersistenceManager::onApplicationQuit() {
    if (_instance.get() == this) _instance.reset();
}

void PersistenceManager::onDestroy() {
    if (_instance.get() == this) _instance.reset();
}

}  // namespace ferlow
