#include "game/dialogue/DramaticDialogueSystem.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/script/JsEngine.hpp"
#include "engine/script/ScriptInputState.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/video/VideoPlayer.hpp"
#include "game/dialogue/DialogueClock.hpp"
#include "game/dialogue/DialogueStageCommands.hpp"
#include "game/puzzle/DebugSwitch.hpp"

namespace ferlow {

using engine::Log;

namespace {
// Runs and interpreters whose script never stopped: their thread may use them until the process
// ends, so they are never freed (and stay reachable from here).
std::vector<void*>& abandonedForGood() {
    static auto* kept = new std::vector<void*>();
    return *kept;
}
}  // namespace

DramaticDialogueSystem::DramaticDialogueSystem() = default;

DramaticDialogueSystem::~DramaticDialogueSystem() {
    // onDestroy normally did this; a host that never woke up has no thread, but make sure.
    stopRun();
}

void DramaticDialogueSystem::awake() {
    initialize();
}

void DramaticDialogueSystem::initialize() {
    if (initialized_) return;
    initialized_ = true;
    input_ = std::make_shared<engine::script::ScriptInputState>();
    makeInterpreter();

    if (auto* panel = interactionPanel.get())
        interactiveTextController = panel->componentInChildren<InteractiveTextController>(true);
    if (!interactiveTextController)
        Log::error("DramaticDialogueSystem: no text panel on the interaction panel");

    for (const DDActor& a : actors) _internal_actors[a.name] = a;
    for (const auto* list : {&inSceneSpots, &outSceneSpots})
        for (const auto& spot : *list)
            if (auto* s = spot.get()) _internal_scene_spots[s->name()] = spot;
}

void DramaticDialogueSystem::makeInterpreter() {
    js_ = std::make_unique<engine::script::JsEngine>();
    DialogueStageCommands::install(*this, *js_);
    // The scene's time, read by the script on its own thread from the value the main thread
    // publishes each frame.
    js_->registerGetter("time", [this](engine::script::JsCall&) {
        return engine::script::JsValue::number(time_.load(std::memory_order_relaxed));
    });
}

void DramaticDialogueSystem::start() {
    if (auto* surface = VideoRawImage.get()) surface->setActive(false);
    if (auto* player = VideoManager.get()) {
        player->playOnLoad = true;
        player->onEnd.add([this] {
            if (auto* surface = VideoRawImage.get()) surface->setActive(false);
        });
        player->onError.add(
            [this](engine::VideoPlayer::ErrorCode what, engine::VideoPlayer::ErrorReason why) {
                if (auto* surface = VideoRawImage.get()) surface->setActive(false);
                Log::errorf("Video Play Error: {}   {}", engine::VideoPlayer::name(what),
                            engine::VideoPlayer::name(why));
            });
    }
}

void DramaticDialogueSystem::RunScript(std::string script, std::function<void()> onFinish, std::string name) {
    initialize();
    if (run_ || !pending_.empty())
        Log::info("DramaticDialogueSystem: a script is running; \"" + name + "\" waits for its turn");
    pending_.push_back({std::move(script), std::move(onFinish), std::move(name)});
    tryStartNext();
}

void DramaticDialogueSystem::tryStartNext() {
    reapFinishedRun();
    if (run_ || closingOutstanding_ || pending_.empty() || !isActiveAndEnabled()) return;
    PendingScript next = std::move(pending_.front());
    pending_.pop_front();
    codeString = std::move(next.code);
    atSceneFinished = std::move(next.onFinish);
    pendingName_ = std::move(next.name);
    {
        // Whatever is left from the script before (the closing step of "Finish", which nobody
        // waits for) goes: no one else can be waiting now.
        std::lock_guard guard(lock_);
        qc.clear();
    }
    startTask(InterpreterTask());
}

engine::Task DramaticDialogueSystem::InterpreterTask() {
    auto run = std::make_unique<ScriptRun>();
    run->code = codeString;
    run->name = pendingName_;
    run->timing = timing;
    run->hasPanel = static_cast<bool>(interactiveTextController);
    run->answers = run->hasPanel ? interactiveTextController->answerFields()
                                 : std::make_shared<InteractiveTextController::AnswerFields>();
    run_ = std::move(run);
    ScriptRun* r = run_.get();
    engine::script::JsLimits limits = js_->limits();
    limits.budget = r->timing.scriptBudget;
    js_->setLimits(limits);
    try {
        const int ticket = DialogueClock::threadStarting();
        r->clockTicket = ticket;
        // Never joined: the host waits for `done`, the thread's last touch of anything outside
        // itself, so the frame's thread (in a browser, the page's, which must never block) never
        // waits for a thread to wind down.
        std::thread([this, r, js = js_.get(), ticket] {
            DialogueClock::enter(ticket);
            scriptMain(*r, *js);
        }).detach();
        DialogueClock::started();
    } catch (const std::system_error& e) {
        DialogueClock::ended(r->clockTicket);
        // No thread, no script: close the scene rather than leave it up.
        Log::errorf("Dialogue script \"{}\" could not start: {}", r->name, e.what());
        run_.reset();
        closeScene(std::exchange(atSceneFinished, nullptr));
    }
    co_await engine::nextFrame();
}

void DramaticDialogueSystem::scriptMain(ScriptRun& run, engine::script::JsEngine& js) {
    run.threadId.store(static_cast<int>(::gettid()));
    auto result = js.run(run.code, run.name);
    {
        std::lock_guard guard(run.exitLock);
        run.leftInterpreter = true;
        if (run.abandoned) return;  // the host may be gone: nothing of it may be touched
    }
    if (cancelled()) {
        // Torn down: nothing more may reach the stage. After "Finish" this is just the end.
        if (!run.finishCalled) Log::info("DramaticDialogueSystem: script \"" + run.name + "\" stopped");
    } else {
        if (run.runaway.load()) {
            // Already logged when it was stopped; the error it ended with is the stop itself.
        } else if (!result.ok) {
            if (result.error.line > 0)
                Log::errorf("Dialogue script \"{}\" failed at line {}: {}", run.name, result.error.line,
                            result.error.message);
            else
                Log::errorf("Dialogue script \"{}\" failed: {}", run.name, result.error.message);
        } else if (!run.finishCalled) {
            Log::warning("Dialogue script \"" + run.name + "\" ended without calling Finish");
        }
        if (!run.finishCalled) finishScene(run);
    }
    DialogueClock::ended(run.clockTicket);
    run.done.store(true);  // the thread's last touch of anything outside itself
}

void DramaticDialogueSystem::reapFinishedRun() {
    if (!run_ || !run_->done.load()) return;
    run_.reset();
}

void DramaticDialogueSystem::superviseRun() {
    if (!run_ || run_->done.load() || !js_->overBudget()) return;
    ScriptRun& run = *run_;
    const auto now = std::chrono::steady_clock::now();
    if (!run.stopRequested) {
        run.stopRequested = true;
        run.stoppedAt = now;
        run.runaway.store(true);
        Log::errorf("Dialogue script \"{}\" computed for more than {} ms without a command; it is stopped",
                    run.name, run.timing.scriptBudget.count());
        js_->interrupt();
        return;
    }
    if (now - run.stoppedAt < run.timing.scriptBudget || !abandonRun()) return;
    makeInterpreter();
    // Finished as "Finish" would: nothing of the abandoned script reaches the stage any more.
    if (auto* player = VideoManager.get()) player->stop();
    if (auto* surface = VideoRawImage.get()) surface->setActive(false);
    closeScene(std::exchange(atSceneFinished, nullptr));
}

bool DramaticDialogueSystem::abandonRun() {
    ScriptRun& run = *run_;
    {
        std::lock_guard guard(run.exitLock);
        if (run.leftInterpreter) return false;
        run.abandoned = true;
    }
    Log::errorf("Dialogue script \"{}\" does not stop; it is left to itself", run.name);
    DialogueClock::ended(run.clockTicket);
    // It may spin for as long as the game runs: at the lowest priority.
    if (int tid = run.threadId.load()) setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 19);
    abandonedForGood().push_back(run_.release());
    abandonedForGood().push_back(js_.release());
    {
        std::lock_guard guard(lock_);
        q.clear();
        qc.clear();
    }
    current_.reset();
    return true;
}

void DramaticDialogueSystem::stopRun() {
    cancel_.store(true);
    if (!run_) return;
    if (js_) js_->interrupt();
    // A script in a command or a pause sees the cancel at once; one that only computes may not.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!run_->done.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Between leaving the script and done it still touches the host: a moment's wait.
    if (!run_->done.load() && !abandonRun())
        while (!run_->done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    run_.reset();
}

void DramaticDialogueSystem::update() {
    time_.store(engine::Time::time(), std::memory_order_relaxed);
    input_->capture();
    superviseRun();
    tryStartNext();
    if (current_) return;
    DialogueRequestPtr next;
    {
        std::lock_guard guard(lock_);
        if (!q.empty()) {
            next = q.front();
            q.pop_front();
        }
    }
    if (!next) return;
    current_ = next;
    if (Constants::debugEnabled) Log::info("DramaticDialogueSystem: processing " + next->text());
    actionTask = startTask(Executor(next));
}

int DramaticDialogueSystem::runningFigureTweens() const {
    int count = 0;
    for (const auto& [name, actor] : _internal_actors)
        if (auto* figure = actor._internal_runtime_actor.get()) count += engine::Tween::count(*figure);
    return count;
}

engine::Task DramaticDialogueSystem::Executor(DialogueRequestPtr request) {
    int guard = 0;
    for (int count = runningFigureTweens(); count != 0; count = runningFigureTweens()) {
        co_await engine::wait(TweenWaitStep);
        if (++guard > TweenWaitGuard) {
            Log::error("finished waiting for all tween to finish: " + std::to_string(-count));
            break;
        }
    }
    if (Constants::debugEnabled) Log::info(">>> Tweening completed... " + request->text());
    engine::Task routine = request->run();
    if (routine.valid())
        co_await routine;
    else
        co_await engine::nextFrame();
    if (Constants::debugEnabled)
        Log::info(">>> Function completed, adding to completion queue... " + request->text());
    complete(request);
}

void DramaticDialogueSystem::complete(const DialogueRequestPtr& request) {
    if (current_ != request) return;
    {
        std::lock_guard guard(lock_);
        qc.push_back(request);
    }
    current_.reset();
    actionTask = {};
}

void DramaticDialogueSystem::onDisable() {
    // Deactivation stops the executor's frame task. The request it was carrying out counts as
    // done, so the script is not left waiting for it, and the host is idle when shown again.
    if (current_) complete(current_);
}

void DramaticDialogueSystem::onDestroy() {
    stopRun();
    pending_.clear();
}

void DramaticDialogueSystem::enqueue(const DialogueRequestPtr& request) {
    std::lock_guard guard(lock_);
    q.push_back(request);
}

bool DramaticDialogueSystem::isQueued(const DialogueRequestPtr& request) const {
    std::lock_guard guard(lock_);
    return std::find(q.begin(), q.end(), request) != q.end();
}

bool DramaticDialogueSystem::isCompleted(const DialogueRequestPtr& request) const {
    std::lock_guard guard(lock_);
    return std::find(qc.begin(), qc.end(), request) != qc.end();
}

size_t DramaticDialogueSystem::queueSize() const {
    std::lock_guard guard(lock_);
    return q.size();
}

std::vector<std::string> DramaticDialogueSystem::queuedRequests() const {
    std::lock_guard guard(lock_);
    std::vector<std::string> out;
    for (const auto& r : q) out.push_back(r->text());
    return out;
}

size_t DramaticDialogueSystem::completionSize() const {
    std::lock_guard guard(lock_);
    return qc.size();
}

bool DramaticDialogueSystem::pause(std::chrono::milliseconds duration) {
    return DialogueClock::sleep(duration, cancel_);
}

bool DramaticDialogueSystem::scriptPause(int32_t milliseconds) {
    const auto& t = currentRun().timing;
    const auto ms = std::chrono::milliseconds(std::max(0, milliseconds));
    if (t.onScriptPause) t.onScriptPause(ms);
    const double scaled = static_cast<double>(ms.count()) * std::max(0.0, t.scriptPauseScale);
    return pause(std::chrono::milliseconds(static_cast<long long>(scaled)));
}

bool DramaticDialogueSystem::EnqueueAndWaitFor(const DialogueRequestPtr& request) {
    const auto& t = currentRun().timing;
    enqueue(request);
    while (isQueued(request)) {
        if (!pause(t.queuePoll)) return false;
        if (Constants::debugEnabled) Log::info("Waiting for queue to empty");
    }
    if (!pause(t.completionPause)) return false;
    while (!isCompleted(request)) {
        if (!pause(t.queuePoll)) return false;
        if (Constants::debugEnabled) Log::info("Waiting for completion queue to be filled");
    }
    {
        std::lock_guard guard(lock_);
        auto it = std::find(qc.begin(), qc.end(), request);
        if (it != qc.end()) qc.erase(it);
    }
    if (Constants::debugEnabled) Log::info("EnqueueAndWaitFor completed");
    return true;
}

void DramaticDialogueSystem::finishScene(ScriptRun& run) {
    run.finishCalled = true;
    EnqueueAndWaitFor(DialogueRequest::make("Finish", [this]() -> engine::Task {
        if (auto* player = VideoManager.get()) player->stop();
        if (auto* surface = VideoRawImage.get()) surface->setActive(false);
        // The callback is this script's: taken now, while no other script can have started.
        // Until the closing step has run, the next script waits (it would otherwise start on a
        // stage that is about to be hidden).
        auto done = std::move(atSceneFinished);
        atSceneFinished = nullptr;
        closingOutstanding_ = true;
        enqueue(
            DialogueRequest::make("Finish (close)", [this, done = std::move(done)]() mutable -> engine::Task {
                closeScene(std::move(done));
                return {};
            }));
        return {};
    }));
    run.closed = true;
}

void DramaticDialogueSystem::closeScene(std::function<void()> done) {
    closingOutstanding_ = false;
    // With another script waiting, the stage stays up for it.
    if (pending_.empty()) object().setActive(false);
    if (done) done();
}

}  // namespace ferlow
