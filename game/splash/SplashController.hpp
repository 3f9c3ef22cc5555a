#pragma once
// The splash screen's brain. It wakes the long-lived services, puts the saved mute switches
// into the sound manager, starts the analytics client and decides where the player goes next:
// the main menu for a player who is registered or has already been offered registration, the
// nickname scene otherwise (after asking the backend whether it knows this device). That scene
// loads in the background, held back, while the busy indicator turns; once it is ready and the
// splash has stood for two seconds the play button shows. Play acts once: the first time in
// the game's life the introduction popup comes first, then the screen fades to black and the
// loaded scene takes over.
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneManager.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

class BackendService;
class FadeAlpha;
class GameState;
class PersistenceManager;
class Popup_intro;
class SoundManager;

class SplashController : public engine::Component {
public:
    engine::Ref<engine::SceneObject> loader;
    engine::Ref<engine::SceneObject> playButton;
    engine::Ref<FadeAlpha> fadeToBlack;
    engine::Ref<Popup_intro> popupIntro;
    engine::Ref<PersistenceManager> pm;
    engine::Ref<SoundManager> sm;
    GameState* gs = nullptr;
    BackendService* backendService = nullptr;
    std::shared_ptr<engine::AsyncOperation> loading;

    void start() override;
    void update() override;
    void onButtonPlayClick();

    // The scene chosen for after the splash (empty until the choice is made).
    const std::string& nextScene() const { return nextScene_; }

private:
    void chooseNextScene();
    void load(const std::string& scene);
    engine::Task loadingTask(std::string scene);
    void leave();

    std::string nextScene_;
};

}  // namespace ferlow
