#pragma once
// The level's pause popup: music and sound switches, continue and quit. It pauses nothing by
// itself: the level's clock and input go on while it is shown. The switches write the progress
// record at once, so the choice survives even if the level is then quit.
#include <functional>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Toggle.hpp"

namespace ferlow {

class PersistenceManager;
class SoundManager;

class PopUp_Pause_Controller : public engine::Component {
public:
    using Callback = std::function<void(PopUp_Pause_Controller&)>;

    engine::Ref<PersistenceManager> pm;
    engine::Ref<SoundManager> sm;
    engine::Ref<engine::Toggle> music;  // on = music plays
    engine::Ref<engine::Toggle> sound;  // on = effects play
    Callback QuitAction;
    Callback ContinueAction;

    void Initialize(Callback quitCallback, Callback continueCallback);
    void onToggleSound();
    void onToggleMusic();
    void onQuitButton();
    void onContinueButton();
};

}  // namespace ferlow
