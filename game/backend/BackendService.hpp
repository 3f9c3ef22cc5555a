#pragma once
// The rankings backend as the game sees it. Every operation returns at once; later, on the main
// thread, exactly one of its callbacks runs: `succeded` with the answer or `failed` with a
// message. A callback passed empty is simply not called.
//
// The waiting is done by frame tasks on a host component (the persistence manager, which lives
// for the whole run), so an answer still arrives after a change of scene.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/task/Task.hpp"
#include "game/puzzle/Player.hpp"

namespace ferlow {

class BackendService {
public:
    using Failed = std::function<void(const std::string& message)>;
    using NicknameChecked = std::function<void(bool admitted)>;
    using PlayerFound = std::function<void(std::optional<Player> player)>;      // none: not registered
    using RankingsReceived = std::function<void(std::vector<Player> players)>;  // best first
    using PlayerStored = std::function<void(Player player)>;

    BackendService() = default;
    virtual ~BackendService() = default;
    BackendService(const BackendService&) = delete;
    BackendService& operator=(const BackendService&) = delete;

    virtual void ValidateNickname(const std::string& nickname, NicknameChecked succeded, Failed failed) = 0;
    virtual void GetPlayer(const std::string& deviceId, PlayerFound succeded, Failed failed) = 0;
    virtual void GetRankings(RankingsReceived succeded, Failed failed) = 0;
    virtual void UpdatePlayer(const Player& player, PlayerStored succeded, Failed failed) = 0;

    // The component whose object runs the request tasks. Without one, tasks run on their own
    // until they end.
    void setTaskHost(engine::Component* host) { host_ = engine::Ref<engine::Component>(host); }

protected:
    void startTask(engine::Task task) {
        if (engine::Component* host = host_.get())
            host->startTask(std::move(task));
        else
            engine::startTask(std::move(task));
    }

private:
    engine::Ref<engine::Component> host_;
};

}  // namespace ferlow
