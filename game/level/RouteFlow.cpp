/*
 * Waits for the win of the LevelPlayer on its own object, then switches on the flow part of the
 * blocks on the solver's winning path as time passes.
 */
#include "game/level/RouteFlow.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "game/level/LevelBlocks.hpp"
#include "game/level/LevelPlayer.hpp"
#include "game/level/LevelSolver.hpp"

namespace ferlow {

void RouteFlow::update() {
    auto* player = object().component<LevelPlayer>();
    if (!player || !player->won() || !player->solver) return;
    const auto& path = player->solver->winningpath;
    if (!started_) {
        started_ = true;
        elapsed_ = 0.0f;
        filled_ = 0;
    } else {
        elapsed_ += engine::Time::deltaTime();
    }
    if (path.empty()) return;
    const float step = FILL_SECONDS / static_cast<float>(path.size());
    // Six blocks give a step of 0.4 s, so the first fills at 0 and the last at 2.0; a long frame
    // fills several at once.
    while (filled_ < path.size() && static_cast<float>(filled_) * step <= elapsed_) {
        if (engine::SceneObject* block = path[filled_].element.sceneobject.get())
            if (engine::SceneObject* gas = block->findChild("Model/" + LevelBlocks::FLOW_PART))
                gas->setActive(true);
        ++filled_;
    }
}

}  // namespace ferlow
