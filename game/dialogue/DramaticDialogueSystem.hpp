#pragma once
// The dialogue host: runs a staged scene written in JavaScript on a thread of its own, so that
// the script reads as a plain sequence of blocking commands, while everything that touches the
// screen still happens on the main thread.
//
// How the two threads meet:
// - Every command that changes the stage makes a request and hands it over with
//   EnqueueAndWaitFor: the request goes into the queue `q`; the script thread then polls (with
//   sleeps) until the main thread has taken it and, later, put it on the completion list `qc`.
//   Every access to q and qc is a short critical section under the host's lock.
// - Each frame the main thread takes at most one request, and only when no executor runs, so
//   requests run strictly in order. The executor first waits until no figure on stage is moving.
// - The main thread never waits for the script thread and never touches the interpreter while
//   a script runs: the global "time" and the input state are published as atomic values that the
//   script reads through getters on its own thread. The text panel's answer fields and the
//   actors' on-stage marks are single atomic values too.
//
// Scripts in turn: a script handed over while another runs waits and starts when the first has
// ended; the host stays shown in between, and each caller's callback runs once, in order.
// A script that fails (syntax error, unknown name, failing command) or ends without "Finish" is
// logged and then finished as if it had called "Finish", so the stage never stays stuck.
//
// Runaway scripts: the main thread watches the script's own computing time between commands
// (timing.scriptBudget). Past it the script is stopped: its commands and allocations fail, and
// it normally ends with an error at once. One that computes on regardless cannot be stopped
// (the interpreter has no hook for it): after another budget its thread is abandoned with its
// interpreter, the scene finishes, and later scripts get a fresh interpreter.
//
// Tear-down: when the host is destroyed a running script is stopped (its next command fails)
// and its thread joined; a thread that does not end within two seconds is abandoned, so the
// game can always quit.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Ref.hpp"
#include "engine/task/Task.hpp"
#include "game/dialogue/DDActor.hpp"
#include "game/dialogue/DialogueRequest.hpp"
#include "game/dialogue/DialogueTiming.hpp"
#include "game/dialogue/InteractiveTextController.hpp"

namespace engine {
class SceneObject;
class VideoPlayer;
namespace script {
class JsEngine;
class ScriptInputState;
}  // namespace script
}  // namespace engine

namespace ferlow {

class DialogueStageCommands;

class DramaticDialogueSystem : public engine::Component {
public:
    static constexpr float TweenWaitStep = 0.02f;
    static constexpr int TweenWaitGuard = 10000;

    // Set in the scene.
    engine::Prefab actorTemplate;
    engine::Ref<engine::SceneObject> sceneryPanel;
    engine::Ref<engine::SceneObject> interactionPanel;
    std::vector<DDActor> actors;
    std::vector<engine::Ref<engine::SceneObject>> inSceneSpots;
    std::vector<engine::Ref<engine::SceneObject>> outSceneSpots;
    engine::Ref<engine::VideoPlayer> VideoManager;
    engine::Ref<engine::SceneObject> VideoRawImage;
    // Pace of the script thread; read when a script starts.
    DialogueTiming timing;

    // Made when the object is first activated.
    std::string codeString;
    std::map<std::string, DDActor> _internal_actors;
    std::map<std::string, engine::Ref<engine::SceneObject>> _internal_scene_spots;
    engine::Ref<InteractiveTextController> interactiveTextController;
    std::function<void()> atSceneFinished;
    // Set by the screen under the stage: lights the part a script's Highlight names (empty: none).
    std::function<void(const std::string&)> onHighlight;
    engine::TaskHandle actionTask;

    DramaticDialogueSystem();
    ~DramaticDialogueSystem() override;

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

    // Main thread, with the host's object active. Runs the text of a script (load it with
    // engine::Resources::loadText), then calls onFinish once the script has finished the scene.
    // The name appears in error lines.
    void RunScript(std::string script, std::function<void()> onFinish, std::string name = "dialogue");
    // A script runs (its thread has not ended yet) or waits for its turn.
    bool isBusy() const { return (run_ && !run_->done.load()) || !pending_.empty(); }
    size_t pendingScripts() const { return pending_.size(); }
    // A script thread is alive.
    bool isScriptRunning() const { return run_ && !run_->done.load(); }

    // Script thread: queues the request and waits until the main thread has carried it out.
    // False when the host is being torn down (the request may not have run).
    bool EnqueueAndWaitFor(const DialogueRequestPtr& request);
    // Main thread: the frame task that carries out one request.
    engine::Task Executor(DialogueRequestPtr request);
    // Main thread: starts the script thread for codeString, waits a frame.
    engine::Task InterpreterTask();

    // Either thread: appends a request without waiting for it.
    void enqueue(const DialogueRequestPtr& request);
    // Either thread, under the lock: whether the request waits in q, or is done in qc.
    bool isQueued(const DialogueRequestPtr& request) const;
    bool isCompleted(const DialogueRequestPtr& request) const;
    size_t queueSize() const;
    size_t completionSize() const;
    // The text forms of the requests in q, oldest first (diagnostics and tests).
    std::vector<std::string> queuedRequests() const;

    // Running tweens on the figures of the actors on stage.
    int runningFigureTweens() const;
    // The interpreter. Main thread, and only while no script runs.
    engine::script::JsEngine* scriptEngine() { return js_.get(); }

private:
    friend class DialogueStageCommands;
    // What the script thread of one script works with. Made on the main thread before the
    // thread starts and dropped only after it has been joined.
    struct ScriptRun {
        std::mutex exitLock;           // orders leaving the interpreter against abandoning the run
        bool leftInterpreter = false;  // under exitLock
        bool abandoned = false;        // under exitLock: the host may be gone
        std::atomic<bool> runaway{false};
        std::atomic<int> threadId{0};
        int clockTicket = 0;         // the thread's place on the DialogueClock
        bool stopRequested = false;  // main thread
        std::chrono::steady_clock::time_point stoppedAt;
        std::string code;
        std::string name;
        DialogueTiming timing;
        std::shared_ptr<InteractiveTextController::AnswerFields> answers;
        bool hasPanel = false;
        bool finishCalled = false;  // script thread only
        bool closed = false;        // script thread only: "Finish" has been carried out
        std::atomic<bool> done{false};
    };
    struct PendingScript {
        std::string code;
        std::function<void()> onFinish;
        std::string name;
    };

    void initialize();
    void tryStartNext();
    void reapFinishedRun();
    void complete(const DialogueRequestPtr& request);
    void makeInterpreter();
    void scriptMain(ScriptRun& run, engine::script::JsEngine& js);
    // Main thread: stops a script past its budget; abandons one that does not stop.
    void superviseRun();
    // Main thread: leaves the running script's thread and interpreter to themselves for good.
    // False when the script has already left the interpreter (it then ends as usual).
    bool abandonRun();
    // Main thread, tear-down: stops the running script and waits until its thread is done with
    // the host (or abandons it).
    void stopRun();
    void finishScene(ScriptRun& run);

    // Script-thread helpers for the commands. False once the host is being torn down.
    bool pause(std::chrono::milliseconds duration);
    bool scriptPause(int32_t milliseconds);
    bool cancelled() const { return cancel_.load(); }
    ScriptRun& currentRun() const { return *run_; }

    // The closing half of "Finish" (main thread), with the finished script's callback.
    void closeScene(std::function<void()> done);

    bool initialized_ = false;
    std::unique_ptr<engine::script::JsEngine> js_;
    std::shared_ptr<engine::script::ScriptInputState> input_;
    std::atomic<double> time_{0.0};
    std::atomic<bool> cancel_{false};

    mutable std::mutex lock_;
    std::deque<DialogueRequestPtr> q;
    std::vector<DialogueRequestPtr> qc;

    DialogueRequestPtr current_;       // main thread: the request whose executor runs
    bool closingOutstanding_ = false;  // main thread: "Finish" has queued its closing step
    std::unique_ptr<ScriptRun> run_;
    std::deque<PendingScript> pending_;
    std::string pendingName_ = "dialogue";
};

}  // namespace ferlow
