#pragma once
// What moves and grows in the closing scenes: the car, the truck and the tractor with its two
// trailers (roads), their cargo, the marker pins of the pipes levels and the glowing spheres of
// the neon levels. Models face +z (a path tween turns them to their direction of travel) and
// stand on y = 0, the height of the landed road.
#include "engine/core/Prefab.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

class LevelVehicles {
public:
    // Every part is drawn at this size: a car is about 0.6 of a cell long, so it reads at the
    // size the closing scene shows a 7x7 board at.
    static constexpr float kScale = 1.2f;

    // The vehicles, each a new inactive root object with a ThingAnimator whose children are its
    // parts. The truck's load bed and the tractor's first trailer carry a SpecialObjectHolder.
    static engine::SceneObject& car(int layer);
    static engine::SceneObject& truck(int layer);
    static engine::SceneObject& tractor(int layer);

    // Cargo templates: an Animator with the boolean "ForwardReverse" (true: loaded onto the
    // vehicle, false: unloaded beside it).
    static engine::Prefab wasteBin(int layer);
    static engine::Prefab hayBale(int layer);
    // A gas-line marker that rises out of a pipe block (its y axis turned to the world's up).
    static engine::Prefab pin(int layer);
    // The glowing shield that grows on a neon sphere anchor.
    static engine::Prefab neonSphere(int layer);
};

}  // namespace ferlow
