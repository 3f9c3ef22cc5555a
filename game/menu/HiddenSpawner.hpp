#pragma once
// A secret run of swipes that switches on a dormant component (the developer's unlock-all and
// reset actions). The last N swipes, N the length of the sequence, are compared after every
// swipe, so the sequence counts wherever it starts in a run of swipes.
#include <deque>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "game/menu/SwipeHandler.hpp"

namespace ferlow {

class HiddenSpawner : public engine::Component {
public:
    std::vector<SwipeDirection> sequence;  // oldest swipe first; set in the scene
    engine::Ref<engine::Component> whatToSpawn;
    engine::Ref<SwipeHandler> swipeHandler;
    std::deque<SwipeDirection> easter;

    void awake() override;
    void start() override;
    void HandleSwipe(glm::vec3 startPosition, float magnitude, SwipeDirection direction);
};

}  // namespace ferlow
