#pragma once
// Shared pieces of the nickname and rankings tests: a backend whose answers the test gives, and
// a headless world with the game's services, a fixed device and a stand-in main menu.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScenePath.hpp"
#include "engine/analytics/AnalyticsCapture.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/headless/SilentMixer.hpp"
#include "game/backend/BackendService.hpp"
#include "game/puzzle/GameState.hpp"

namespace ferlow::testing {

class DialogueLockstep;

inline const std::string kDevice = "device-under-test";

// Every call is kept, with its callbacks, until the test answers it.
class ScriptedBackend : public BackendService {
public:
    struct Call {
        std::string op;   // "GetPlayer", "ValidateNickname", "GetRankings", "UpdatePlayer"
        std::string arg;  // the device identifier or nickname; the player's nickname for UpdatePlayer
        Player player;    // UpdatePlayer
        PlayerFound playerFound;
        NicknameChecked nicknameChecked;
        RankingsReceived rankingsReceived;
        PlayerStored playerStored;
        Failed failed;
    };

    void ValidateNickname(const std::string& nickname, NicknameChecked succeded, Failed failed) override {
        calls.push_back(
            {"ValidateNickname", nickname, {}, {}, std::move(succeded), {}, {}, std::move(failed)});
    }
    void GetPlayer(const std::string& deviceId, PlayerFound succeded, Failed failed) override {
        calls.push_back({"GetPlayer", deviceId, {}, std::move(succeded), {}, {}, {}, std::move(failed)});
    }
    void GetRankings(RankingsReceived succeded, Failed failed) override {
        calls.push_back({"GetRankings", "", {}, {}, {}, std::move(succeded), {}, std::move(failed)});
    }
    void UpdatePlayer(const Player& player, PlayerStored succeded, Failed failed) override {
        calls.push_back(
            {"UpdatePlayer", player.Nickname, player, {}, {}, {}, std::move(succeded), std::move(failed)});
    }

    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.op);
        return out;
    }
    // The latest call of that operation (the test fails when there is none).
    Call& last(const std::string& op) {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->op == op) return *it;
        ADD_FAILURE() << "no " << op << " call";
        static Call none;
        return none;
    }

    std::vector<Call> calls;
};

struct WorldOptions {
    std::vector<std::pair<std::string, std::function<void()>>> scenes;
    // Applied to the fresh progress record before the first scene starts.
    std::function<void(GameState&)> prepare;
    // In place of the scripted backend (a real client, say).
    std::shared_ptr<BackendService> backend;
};

// A fresh headless world: English texts (FERLOW_TEST_LANG picks another language, for the
// pictures), this device's identifier fixed to kDevice, the network reachable, the scripted (or
// the given) backend in the persistence manager, a stand-in "1_MainMenu" after the
// given scenes, dialogues at a test pace with their script threads in step with the frames.
class RankingsWorld {
public:
    explicit RankingsWorld(WorldOptions options);
    ~RankingsWorld();

    engine::HeadlessApp& app() { return *app_; }
    GameState& state();
    ScriptedBackend& backend() { return *scripted_; }
    engine::SilentMixer& mixer() { return *engine::SilentMixer::active(); }
    bool activeSceneIs(const std::string& name) const;
    // Presses the centre of the element at a path of names (down, then up a frame later).
    void tap(const std::string& path);
    // Steps until no dialogue is on stage, pressing through its lines.
    bool finishDialogues(int maxFrames = 20000);
    // Dialogue hosts of the loaded scenes run at a test pace.
    void quickenDialogues();
    // With FERLOW_RANKINGS_SHOTS set to a folder, writes the screen there as <name>.png (the
    // pictures of these screens for review); otherwise does nothing.
    void picture(const std::string& name);
    // The progress record as stored in the preferences (what a new run would load).
    GameState storedState() const;

    engine::LogCapture log;
    engine::AnalyticsCapture analytics;

private:
    std::unique_ptr<engine::HeadlessApp> app_;
    std::unique_ptr<DialogueLockstep> lockstep_;
    std::shared_ptr<ScriptedBackend> scripted_;
};

}  // namespace ferlow::testing
