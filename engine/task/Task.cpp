/*
 * Keeps a list of coroutines and resumes each one when the condition it last awaited is met. While
 * a step runs, tCurrent points at its entry, and the awaiters write the innermost coroutine and
 * the wait into it. The two phases then compare those waits with Time and resume what is due.
 * Stopping a task just sets a flag; sweep() destroys the coroutine frames afterwards, so a task
 * can be stopped from within its own step.
 */
#include "engine/task/Task.hpp"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"

namespace engine {
namespace detail {

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, OtherTask };

struct TaskEntry {
    Task::Handle root;
    std::coroutine_handle<> leaf;  // the innermost coroutine, resumed when the wait is over
    // Kept apart from owner, since a null owner alone could mean either a task without a component
    // or one whose component was destroyed.
    bool owned = false;
    Ref<Component> owner;
    WaitKind wait = WaitKind::None;
    // A point on the scaled or the unscaled clock, depending on wait.
    double until = 0;
    long frame = 0;
    // Weak, so waiting keeps no entry alive; an expired pointer counts as an ended task.
    std::weak_ptr<TaskEntry> other;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

// The task whose step is running right now; awaiters record their condition on it.
thread_local TaskEntry* tCurrent = nullptr;

}  // namespace detail

using detail::TaskEntry;
using detail::WaitKind;

// Ending a nested task passes control straight to the coroutine that awaited it, in the same step.
// A root task has no continuation, so the no-op handle returns control to resume().
std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (auto c = h.promise().continuation) return c;
    return std::noop_coroutine();
}

// The exception goes no further than the log. The coroutine then reaches its final suspend, so a
// parent awaiting it carries on as after a normal end.
void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::errorf("A frame task stopped on an exception: {}", e.what());
    } catch (...) {
        Log::error("A frame task stopped on an unknown exception");
    }
}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

// Starts the nested task within the current step. It becomes the leaf, because resuming the parent
// before the nested task ends would break the await.
std::coroutine_handle<> Task::await_suspend(std::coroutine_handle<> parent) noexcept {
    handle_.promise().continuation = parent;
    if (detail::tCurrent) detail::tCurrent->leaf = handle_;
    return handle_;
}

bool TaskHandle::running() const {
    auto e = entry_.lock();
    return e && !e->finished && !e->stopped;
}

void TaskHandle::stop() {
    // The frame is left for sweep(). A task that stops itself still runs on to its next
    // suspension.
    if (auto e = entry_.lock()) e->stopped = true;
}

void TaskHandle::await_suspend(std::coroutine_handle<> h) const {
    TaskEntry* cur = detail::tCurrent;
    if (!cur) return;
    cur->leaf = h;
    cur->wait = WaitKind::OtherTask;
    cur->other = entry_;
}

// Outside a scheduled step there is no entry to record the wait on, so the wait is skipped. This
// is also why await_suspend can use tCurrent unchecked.
bool WaitSeconds::await_ready() const noexcept {
    return detail::tCurrent == nullptr;
}
void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
    TaskEntry* cur = detail::tCurrent;
    cur->leaf = h;
    cur->wait = unscaled ? WaitKind::RealSeconds : WaitKind::Seconds;
    // Fixed when the wait begins: 0.5 seconds asked for at time 10 is due at 10.5.
    cur->until = (unscaled ? Time::unscaledTime() : Time::time()) + seconds;
}

bool WaitNextFrame::await_ready() const noexcept {
    return detail::tCurrent == nullptr;
}
void WaitNextFrame::await_suspend(std::coroutine_handle<> h) const {
    TaskEntry* cur = detail::tCurrent;
    cur->leaf = h;
    cur->wait = WaitKind::NextFrame;
    cur->frame = Time::frameCount() + 1;
}

bool WaitEndOfFrame::await_ready() const noexcept {
    return detail::tCurrent == nullptr;
}
void WaitEndOfFrame::await_suspend(std::coroutine_handle<> h) const {
    TaskEntry* cur = detail::tCurrent;
    cur->leaf = h;
    cur->wait = WaitKind::EndOfFrame;
    // Asked for in the frame phase of frame 41, the wait is due at the end of frame 41; asked for
    // during the end-of-frame phase itself, it is due in frame 42.
    cur->frame = Time::frameCount() + (TaskScheduler::instance().inEndOfFrame_ ? 1 : 0);
}

TaskHandle startTask(Task task) {
    return TaskScheduler::instance().start(std::move(task), nullptr);
}

TaskScheduler& TaskScheduler::instance() {
    static TaskScheduler scheduler;
    return scheduler;
}

TaskHandle TaskScheduler::start(Task task, Component* owner) {
    if (!task.valid()) return {};
    auto entry = std::make_shared<TaskEntry>();
    // The entry takes over the coroutine frame; otherwise the Task parameter would destroy it on
    // return.
    entry->root = task.release();
    entry->leaf = entry->root;
    entry->owned = owner != nullptr;
    entry->owner = owner;
    entries_.push_back(entry);
    resume(entry);  // the first step runs at once
    return TaskHandle(entry);
}

void TaskScheduler::resume(const std::shared_ptr<TaskEntry>& entry) {
    // Steps can nest: one that starts a task runs that task's first step inside its own, so the
    // outer entry has to be put back afterwards.
    TaskEntry* saved = detail::tCurrent;
    detail::tCurrent = entry.get();
    entry->running = true;
    // Cleared before resuming, so the next awaiter's record is not overwritten.
    entry->wait = WaitKind::None;
    entry->leaf.resume();
    entry->running = false;
    detail::tCurrent = saved;
    if (entry->root.done()) entry->finished = true;
}

void TaskScheduler::stopOwnedBy(const Component* owner) {
    for (auto& e : entries_)
        if (e->owned && e->owner.get() == owner) e->stopped = true;
}

// A task without an owner is never ended here; an owned one ends when its component is gone or its
// object is inactive in the hierarchy.
static bool ownerGone(const TaskEntry& e) {
    if (!e.owned) return false;
    Component* c = e.owner.get();
    return !c || !c->object().activeInHierarchy();
}

// Moved out and back rather than used in place, so that a phase run from inside a step (which
// nothing does today) would get a buffer of its own instead of the one being walked.
std::vector<std::shared_ptr<TaskEntry>> TaskScheduler::takeSnapshot() {
    std::vector<std::shared_ptr<TaskEntry>> snapshot = std::move(snapshot_);
    snapshot.assign(entries_.begin(), entries_.end());
    return snapshot;
}

void TaskScheduler::keepSnapshot(std::vector<std::shared_ptr<TaskEntry>>&& snapshot) {
    snapshot.clear();  // the entries that ended may go now
    snapshot_ = std::move(snapshot);
}

// Tasks started during the walk are not in the snapshot, so their second step comes in a later
// phase at the earliest.
void TaskScheduler::runFramePhase() {
    auto snapshot = takeSnapshot();
    const double now = Time::time();
    const double realNow = Time::unscaledTime();
    // Summed frame times can fall just short: 0.1 added eight times gives 0.7999999999999999,
    // which must still satisfy a wait until 0.8.
    constexpr double eps = 1e-9;
    for (auto& e : snapshot) {
        // Checked at each entry's turn, as an earlier step in this walk may have stopped it. A
        // running coroutine must not be resumed again.
        if (e->finished || e->stopped || e->running) continue;
        if (ownerGone(*e)) {
            e->stopped = true;
            continue;
        }
        bool ready = false;
        switch (e->wait) {
            case WaitKind::None:
                ready = true;
                break;
            case WaitKind::Seconds:
                ready = now + eps >= e->until;
                break;
            case WaitKind::RealSeconds:
                ready = realNow + eps >= e->until;
                break;
            case WaitKind::NextFrame:
                ready = Time::frameCount() >= e->frame;
                break;
            case WaitKind::EndOfFrame:
                ready = false;
                break;
            case WaitKind::OtherTask: {
                // A waiter listed after the other task continues in the frame that task ends; one
                // listed before it continues in the next.
                auto other = e->other.lock();
                ready = !other || other->finished || other->stopped;
                break;
            }
        }
        if (ready) resume(e);
    }
    keepSnapshot(std::move(snapshot));
    sweep();
}

void TaskScheduler::runEndOfFramePhase() {
    inEndOfFrame_ = true;
    auto snapshot = takeSnapshot();
    for (auto& e : snapshot) {
        if (e->finished || e->stopped || e->running || e->wait != WaitKind::EndOfFrame) continue;
        if (ownerGone(*e)) {
            e->stopped = true;
            continue;
        }
        if (Time::frameCount() >= e->frame) resume(e);
    }
    keepSnapshot(std::move(snapshot));
    inEndOfFrame_ = false;
    sweep();
}

void TaskScheduler::sweep() {
    // Taken into a local, so that a sweep started by a destructor below works on its own list.
    std::vector<std::shared_ptr<TaskEntry>> dead = std::move(dead_);
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](const std::shared_ptr<TaskEntry>& e) {
        if (e->running || !(e->finished || e->stopped)) return false;
        dead.push_back(e);
        return true;
    });
    entries_.erase(it, entries_.end());
    // Destroying a frame runs the destructors of its locals, which may start or stop tasks.
    for (auto& e : dead) {
        e->stopped = true;
        if (e->root) {
            auto h = e->root;
            // Cleared before destroying, so that the frame cannot be destroyed a second time.
            e->root = {};
            h.destroy();
        }
    }
    dead.clear();
    dead_ = std::move(dead);
}

void TaskScheduler::clear() {
    for (auto& e : entries_) e->stopped = true;
    while (!entries_.empty()) sweep();
}

}  // namespace engine
