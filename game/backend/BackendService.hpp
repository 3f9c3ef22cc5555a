#pragma once
// The rankings backend as the game sees it. Every operation returns at once; later, on the main
// thread, exactly one of its callbacks runs: `succeded` with the answer or `failed` with a
// message. A callback passed empty is simply not called.
//
// The waiting is done by frame tasks on a host component (the persistence manager, which lives
// for the whole run), so an answer still arrives after a change of scene.
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/task/Task.hpp"
#include "game/puzzle/Player.hpp"

namespace ferlow {

// Why a call failed. `status` and `reason` are set when the service answered and refused (its
// reply's "Status" and "Reason", for instance 409 and "taken"); a transport or HTTP failure has
// only the message.
struct BackendFailure {
    std::string message;
    int status = 0;
    std::string reason = {};
};

// The asking device's own place in the ranking, wherever it stands.
struct OwnRank {
    Player player;
    int32_t position = 0;  // 1-based; 0: not in the ranking
};

class BackendService {
public:
    // A failure callback: one that takes the whole BackendFailure, or one that takes only the
    // message (most callers only log it).
    class Failed {
    public:
        Failed() = default;
        Failed(std::nullptr_t) {}
        template <class F>
        requires std::invocable<F&, const BackendFailure&> Failed(F f) : f_(std::move(f)) {}
        template <class F>
        requires(std::invocable<F&, const std::string&> && !std::invocable<F&, const BackendFailure&>)
            Failed(F f)
            : f_([f = std::move(f)](const BackendFailure& failure) mutable { f(failure.message); }) {}

        explicit operator bool() const { return static_cast<bool>(f_); }
        void operator()(const BackendFailure& failure) const { f_(failure); }
        void operator()(const std::string& message) const { f_(BackendFailure{message}); }

    private:
        std::function<void(const BackendFailure&)> f_;
    };
    // The answer to ValidateNickname: whether the nickname is admitted and, when it is not, the
    // reason the service gave ("taken", "length", "not_allowed"; empty when it gave none). A
    // callback may take both or only the first.
    class NicknameChecked {
    public:
        NicknameChecked() = default;
        NicknameChecked(std::nullptr_t) {}
        template <class F>
        requires std::invocable<F&, bool, const std::string&> NicknameChecked(F f) : f_(std::move(f)) {}
        template <class F>
        requires(std::invocable<F&, bool> && !std::invocable<F&, bool, const std::string&>)
            NicknameChecked(F f)
            : f_([f = std::move(f)](bool admitted, const std::string&) mutable { f(admitted); }) {}

        explicit operator bool() const { return static_cast<bool>(f_); }
        void operator()(bool admitted, const std::string& reason = {}) const { f_(admitted, reason); }

    private:
        std::function<void(bool, const std::string&)> f_;
    };
    using PlayerFound = std::function<void(std::optional<Player> player)>;      // none: not registered
    using RankingsReceived = std::function<void(std::vector<Player> players)>;  // best first
    using OwnRankingsReceived = std::function<void(std::vector<Player> players, OwnRank own)>;
    // The player as the service stored it, with the secret the device is to keep from now on.
    using PlayerStored = std::function<void(Player player)>;

    BackendService() = default;
    virtual ~BackendService() = default;
    BackendService(const BackendService&) = delete;
    BackendService& operator=(const BackendService&) = delete;

    virtual void ValidateNickname(const std::string& nickname, NicknameChecked succeded, Failed failed) = 0;
    virtual void GetPlayer(const std::string& deviceId, PlayerFound succeded, Failed failed) = 0;
    virtual void GetRankings(RankingsReceived succeded, Failed failed) = 0;
    virtual void UpdatePlayer(const Player& player, PlayerStored succeded, Failed failed) = 0;

    // The ranking as GetRankings gives it, and the device's own place in it. This one finds the
    // device in the list (position 0 and the record as given when it is not there); the online
    // backend asks the service, which knows where the device stands below the top too.
    virtual void GetRankingsFor(const Player& own, OwnRankingsReceived succeded, Failed failed);

    // The component whose object runs the request tasks. Without one, tasks run on their own
    // until they end.
    void setTaskHost(engine::Component* host) { host_ = engine::Ref<engine::Component>(host); }

protected:
    // The device's 1-based place in the list, 0 when it is not in it.
    static int32_t positionIn(const std::vector<Player>& players, const std::string& deviceId);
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
