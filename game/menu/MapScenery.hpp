#pragma once
// The level map's land filling up as the player goes: beside each won level of a world its
// scene (a barn, a digester, a lit house...), and a glowing ring that beats around the level to
// play next. Read from the progress record each time the map shows the world.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

class GameState;

class MapScenery : public engine::Component {
public:
    int world = 0;
    // One scene per regular level of the world, in order.
    std::vector<engine::Ref<engine::SceneObject>> scenes;
    // Behind the level to play next; hidden when every level of the world is won.
    engine::Ref<engine::SceneObject> halo;
    // The halo's place for each regular level (the level buttons' centres).
    std::vector<glm::vec2> steps;

    void onEnable() override;
    void update() override;

    // The world's first open regular level without stars (0-11), or -1 when all are won.
    static int nextLevel(const GameState& state, int world);

private:
    float beat_ = 0.0f;
};

}  // namespace ferlow
