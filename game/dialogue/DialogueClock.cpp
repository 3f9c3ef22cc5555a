/*
 * Lets script threads pause in real time or, in lockstep, against a game time that the main thread
 * publishes. All threads share one State under one mutex. A thread's map entry is empty while it
 * runs and holds its wake time while it sleeps; sleep writes it, and settle and started wait on it
 * through waitForRest.
 */
#include "game/dialogue/DialogueClock.hpp"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace ferlow {
namespace {

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool lockstep = false;
    double now = 0;
    int lastTicket = 0;
    std::map<int, std::optional<double>> threads;  // ticket, game time the thread sleeps until
};

State& st() {
    static State s;
    return s;
}

thread_local int tTicket = 0;

}  // namespace

void DialogueClock::setLockstep(bool on) {
    std::lock_guard guard(st().mutex);
    st().lockstep = on;
    st().changed.notify_all();  // a pause in game time ends once nobody keeps the game time
}

bool DialogueClock::lockstep() {
    std::lock_guard guard(st().mutex);
    return st().lockstep;
}

int DialogueClock::threadStarting() {
    std::lock_guard guard(st().mutex);
    const int ticket = ++st().lastTicket;
    // Registered as running before the thread exists, so a settle that comes before its first
    // pause still waits for it.
    st().threads[ticket] = std::nullopt;
    return ticket;
}

void DialogueClock::enter(int ticket) {
    tTicket = ticket;
}

void DialogueClock::ended(int ticket) {
    std::lock_guard guard(st().mutex);
    st().threads.erase(ticket);
    st().changed.notify_all();
}

bool DialogueClock::sleep(std::chrono::milliseconds duration, const std::atomic<bool>& cancel) {
    using clock = std::chrono::steady_clock;
    // A cancel is noticed within one slice, so a host being torn down never waits long.
    constexpr auto slice = std::chrono::milliseconds(10);
    State& s = st();
    std::unique_lock lock(s.mutex);
    if (!s.lockstep) {
        // The mutex is released for a real-time pause, so sleeping threads do not hold up each
        // other or the main thread.
        lock.unlock();
        const auto end = clock::now() + duration;
        while (!cancel.load()) {
            auto left = end - clock::now();
            if (left <= clock::duration::zero()) return true;
            std::this_thread::sleep_for(std::min<clock::duration>(left, slice));
        }
        return false;
    }
    // With now at 2.0, a pause of 250 ms gives wake = 2.25: settle(2.2) leaves the thread asleep,
    // settle(2.25) ends the pause.
    const double wake = s.now + std::chrono::duration<double>(duration).count();
    auto mark = [&](std::optional<double> until) {
        // A ticket that has ended must not be added again, or waitForRest would wait for a thread
        // already given up.
        if (auto it = s.threads.find(tTicket); it != s.threads.end()) it->second = until;
    };
    mark(wake);
    s.changed.notify_all();
    while (s.lockstep && s.now < wake && !cancel.load()) s.changed.wait_for(lock, slice);
    mark(std::nullopt);
    return !cancel.load();
}

void DialogueClock::settle(double now) {
    std::unique_lock lock(st().mutex);
    st().now = now;
    waitForRest(lock);
}

void DialogueClock::started() {
    std::unique_lock lock(st().mutex);
    if (st().lockstep) waitForRest(lock);
}

void DialogueClock::waitForRest(std::unique_lock<std::mutex>& lock) {
    State& s = st();
    s.changed.notify_all();
    // Once now reaches a wake time, that entry no longer counts as rest, so the wait lasts until
    // the thread pauses again or ends. An empty map passes at once.
    s.changed.wait_for(lock, std::chrono::seconds(1), [&] {
        return std::all_of(s.threads.begin(), s.threads.end(),
                           [&](const auto& t) { return t.second && *t.second > s.now; });
    });
}

}  // namespace ferlow
