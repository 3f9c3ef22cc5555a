/*
 * Sets up the social layer and reports activation, using the static running_ pointer to tell the
 * first starter from later ones.
 */
#include "game/splash/SocialStarter.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/social/Social.hpp"

namespace ferlow {

void SocialStarter::start() {
    if (running_ && running_ != this) {
        engine::SceneObject::destroy(object());
        return;
    }
    running_ = this;
    object().dontDestroyOnLoad();
    if (engine::Social::isInitialized()) {
        engine::Social::activateApp();
        return;
    }
    engine::Social::initialize([] {
        if (engine::Social::isInitialized())
            engine::Social::activateApp();
        else
            engine::Log::info("Failed to initialise the social network SDK");
    });
}

void SocialStarter::onDestroy() {
    // A duplicate destroyed by start() passes here too, and must not clear the first starter's
    // claim.
    if (running_ == this) running_ = nullptr;
}

}  // namespace ferlow
