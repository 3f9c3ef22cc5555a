#pragma once
// The developer's unlock-all: every tutorial marked as seen and every level given the stars of
// the lists below, then a short dialogue and a fresh start from the splash. Dormant (disabled)
// until its secret swipes switch it on; it acts once, at its start.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

class HiddenFullUnlockAction : public engine::Component {
public:
    engine::Ref<engine::SceneObject> dramaticDialogueController;
    std::string cheatScript;  // resource path of the dialogue script
    std::vector<int> biometanoStars = std::vector<int>(12, 3);
    std::vector<int> efficienzaStars = std::vector<int>(12, 3);
    std::vector<int> bonusBiometanoStars = {3};
    std::vector<int> bonusEfficienzaStars = {3};

    void start() override;
    // Loads the splash at once, which starts the game anew.
    static void autoTerminate();
};

// The developer's reset: all progress erased, a short dialogue, a fresh start from the splash.
class HiddenResetterAction : public engine::Component {
public:
    engine::Ref<engine::SceneObject> dramaticDialogueController;
    std::string cheatScript;

    void start() override;
};

}  // namespace ferlow
