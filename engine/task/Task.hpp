#pragma once
// Frame tasks: C++20 coroutines that run one step per frame on the main thread.
//
//   engine::Task Blink::run() {
//       while (true) {
//           co_await engine::wait(0.5f);       // scaled game time
//           toggle();
//       }
//   }
//   startTask(run());                          // from a component: its first step runs at once
//
// `co_await otherTask()` runs a nested task to its end; `co_await handle` waits for a task that
// was started on its own. Tasks started by a component stop when its object is deactivated or
// destroyed.
#include <coroutine>
#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"

namespace engine {

class Component;
namespace detail {
struct TaskEntry;
}

class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }

    // Awaiting a task runs it nested inside the awaiting one.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume() const noexcept {}

private:
    friend class TaskScheduler;
    explicit Task(Handle h) : handle_(h) {}
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    Handle handle_;
};

// A task started on its own; it reads as not running once the task has ended or was stopped.
class TaskHandle {
public:
    TaskHandle() = default;
    bool running() const;
    void stop();
    // Waits until that task has ended.
    bool await_ready() const noexcept { return !running(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}

private:
    friend class TaskScheduler;
    explicit TaskHandle(std::weak_ptr<detail::TaskEntry> e) : entry_(std::move(e)) {}
    std::weak_ptr<detail::TaskEntry> entry_;
};

struct WaitSeconds {
    double seconds;
    bool unscaled;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitEndOfFrame {
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Waits until the scaled game time has advanced by seconds (never while the time scale is 0).
inline WaitSeconds wait(double seconds) {
    return {seconds, false};
}
// Waits in real time, whatever the time scale (pause screens).
inline WaitSeconds waitRealtime(double seconds) {
    return {seconds, true};
}
inline WaitNextFrame nextFrame() {
    return {};
}
inline WaitEndOfFrame endOfFrame() {
    return {};
}

// Starts a task that belongs to no component (it runs until it ends or the application closes).
TaskHandle startTask(Task task);

class TaskScheduler {
public:
    static TaskScheduler& instance();

    TaskHandle start(Task task, Component* owner);
    void stopOwnedBy(const Component* owner);
    void runFramePhase();
    void runEndOfFramePhase();
    void clear();
    // Frees the frames of tasks that ended or were stopped (never one that is running).
    void sweep();

private:
    void resume(const std::shared_ptr<detail::TaskEntry>& entry);
    friend class TaskHandle;
    friend struct WaitSeconds;
    friend struct WaitNextFrame;
    friend struct WaitEndOfFrame;
    // The tasks a phase walks, copied because a step may start or end tasks; the buffers are
    // kept from frame to frame so that a phase allocates nothing.
    std::vector<std::shared_ptr<detail::TaskEntry>> takeSnapshot();
    void keepSnapshot(std::vector<std::shared_ptr<detail::TaskEntry>>&& snapshot);
    std::vector<std::shared_ptr<detail::TaskEntry>> entries_;
    std::vector<std::shared_ptr<detail::TaskEntry>> snapshot_;
    std::vector<std::shared_ptr<detail::TaskEntry>> dead_;
    bool inEndOfFrame_ = false;
};

}  // namespace engine
