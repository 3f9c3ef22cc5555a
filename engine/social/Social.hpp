#pragma once
// The social network layer. The game only initialises it and reports an app activation when
// it starts; this build keeps that local: no network, no account, nothing leaves the device.
// The activations are counted and written as information lines so a developer can see them.
#include <functional>

namespace engine {

class Social {
public:
    static bool isInitialized();
    // Initialises the layer and then calls onInitComplete (at once: there is nothing to wait
    // for locally). Calling it again only calls the callback again.
    static void initialize(std::function<void()> onInitComplete = {});
    // Reports that the app was activated. Before initialisation it is refused with a warning,
    // as a real network SDK would refuse it.
    static void activateApp();
    static int activationCount();
    // Back to the state before initialisation (tests).
    static void reset();
};

}  // namespace engine
