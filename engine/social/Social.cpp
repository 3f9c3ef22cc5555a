/*
 * Keeps one initialised flag and one activation counter for the whole process, both atomic;
 * activations count only once initialize() has set the flag.
 */
#include "engine/social/Social.hpp"

#include <atomic>

#include "engine/core/Log.hpp"

namespace engine {
namespace {
std::atomic<bool> gInitialized{false};
std::atomic<int> gActivations{0};
}  // namespace

bool Social::isInitialized() {
    return gInitialized;
}

void Social::initialize(std::function<void()> onInitComplete) {
    // exchange returns the old value, so only the call that flips the flag writes the line.
    if (!gInitialized.exchange(true)) Log::info("Social: initialised (local, no network)");
    if (onInitComplete) onInitComplete();
}

void Social::activateApp() {
    if (!gInitialized) {
        Log::warning("Social: app activation before initialisation ignored");
        return;
    }
    const int n = ++gActivations;
    Log::infof("Social: app activation {}", n);
}

int Social::activationCount() {
    return gActivations;
}

void Social::reset() {
    gInitialized = false;
    gActivations = 0;
}

}  // namespace engine
