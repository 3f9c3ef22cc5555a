#pragma once
// Keeps the one progress record for the whole run, saved as JSON text under "gamestate" in the
// engine's preference store, and holds the backend client and the last ranking list. It lives
// on a scene object of its own, "[PERSISTANCE MANAGER]", kept across scene loads; the backend's
// request tasks run there, so replies arrive after a scene change.
//
// Every screen that changes progress saves through it at once; there is no periodic save.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "game/backend/BackendService.hpp"
#include "game/puzzle/GameState.hpp"
#include "game/puzzle/Player.hpp"

namespace ferlow {

class PersistenceManager : public engine::Component {
public:
    static inline const std::string GAME_STATE_ID = "gamestate";
    static inline const std::string OBJECT_NAME = "[PERSISTANCE MANAGER]";

    // The manager, created (with its object) on first use.
    static PersistenceManager& instance();

    GameState& getGameState() { return state; }
    // Saves the record now.
    void Synchronize() { writeGameState(state); }
    // Packs the tables of `record` and stores its text, flushed to disk at once; nothing while a
    // damaged record that could not be copied aside stays in the store.
    void writeGameState(GameState& record);
    GameState loadGameState();
    // A fresh record, with this device's player record, saved at once.
    void ResetGameState();
    void initPlayerPref();

    ferlow::BackendService& BackendService() { return *backend_; }
    void setBackendService(std::shared_ptr<ferlow::BackendService> backend);
    const std::vector<ferlow::Player>& Players() const { return players_; }
    void setPlayers(std::vector<ferlow::Player> players) { players_ = std::move(players); }

    // The backend the settings ask for: the offline one for "backend" = "offline" (made with
    // the record's player), else the online service.
    static std::shared_ptr<ferlow::BackendService> makeBackend(const GameState& record);

    GameState state;

    void awake() override;
    void onApplicationQuit() override;
    void onDestroy() override;

private:
    // Loads the record, gives it a player record when it needs one, makes the backend.
    void initialize();
    // An unregistered record without a device identifier gets a new player record and is saved.
    void ensurePlayerRecord();
    // Packs the tables of `record` and puts its text into the store, without flushing it; false
    // (nothing put) while the store keeps a damaged record that could not be copied aside.
    bool putGameState(GameState& record);
    // Copies a text that could not be read next to the preferences, on disk before anything
    // replaces it; false when no copy could be made.
    static bool keepAside(const std::string& text);

    static inline engine::Ref<PersistenceManager> _instance;
    bool initialized_ = false;
    bool keepStoredText_ = false;  // the store's record is damaged and has no copy elsewhere
    std::shared_ptr<ferlow::BackendService> backend_;
    std::vector<ferlow::Player> players_;
};

}  // namespace ferlow
