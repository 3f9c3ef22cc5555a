#pragma once
// The clock of the dialogue script threads' pauses and polls. Normally they sleep in real time,
// which is what a person watching the game needs. For runs that must replay exactly (scripted
// headless runs), lockstep mode measures them in game time instead: before each frame the main
// thread publishes the game time and waits until every script thread has come to rest in a
// pause that is not over yet (or has ended), so a script acts only between frames and always
// between the same two frames.
#include <atomic>
#include <chrono>
#include <mutex>

namespace ferlow {

class DialogueClock {
public:
    static void setLockstep(bool on);
    static bool lockstep();

    // Main thread, right before it starts a script thread: the thread's ticket. The thread calls
    // enter(ticket) first; ended(ticket) when it is done, or when the main thread gives up on it
    // (either may come first, or both). While a ticket is out, settle() waits for its thread.
    static int threadStarting();
    // Main thread, right after the thread is started: in lockstep, returns once it has come to
    // rest, so what it does first lands in the same frame every time.
    static void started();
    static void enter(int ticket);
    static void ended(int ticket);

    // Script thread: pauses for `duration`; false as soon as `cancel` is set.
    static bool sleep(std::chrono::milliseconds duration, const std::atomic<bool>& cancel);

    // Main thread, lockstep only, before each frame: the game time is now `now` seconds; returns
    // once every script thread sleeps past `now` or has ended. A thread that computes for longer
    // than a second of real time is not waited for further (so the frames that stop a runaway
    // script still come).
    static void settle(double now);

private:
    static void waitForRest(std::unique_lock<std::mutex>& lock);
};

}  // namespace ferlow
