/*
 * Keeps a sliding window of the latest swipes and enables the target component when the window
 * equals the configured sequence.
 */
#include "game/menu/HiddenSpawner.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"

namespace ferlow {

void HiddenSpawner::awake() {
    // A single swipe would fire by accident all the time.
    if (sequence.size() <= 1) destroy();
}

void HiddenSpawner::start() {
    easter.clear();
    if (!swipeHandler) {
        SwipeHandler* handler = object().component<SwipeHandler>();
        if (!handler) handler = &object().addComponent<SwipeHandler>();
        swipeHandler = handler;
    }
    // The handler can outlive this component, so the callback tests its Ref before use.
    engine::Ref<HiddenSpawner> self(this);
    swipeHandler->OnSwipe.add([self](glm::vec3 from, float length, SwipeDirection direction) {
        if (self && self->isActiveAndEnabled()) self->HandleSwipe(from, length, direction);
    });
}

void HiddenSpawner::HandleSwipe(glm::vec3, float, SwipeDirection direction) {
    easter.push_back(direction);
    if (easter.size() < sequence.size()) return;
    if (std::equal(easter.begin(), easter.end(), sequence.begin(), sequence.end())) {
        easter.clear();
        if (whatToSpawn) whatToSpawn->setEnabled(true);
    } else {
        // Dropping only the oldest swipe keeps overlapping starts alive: for the sequence A A B,
        // the swipes A A A B fail at A A A, then match.
        easter.pop_front();
    }
}

}  // namespace ferlow
