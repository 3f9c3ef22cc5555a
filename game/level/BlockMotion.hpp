#pragma once
// How a block's picture (its object's first child) moves on the board. The block object itself
// (its cell, its turn, its collision volume) is always where the level state says; only the
// picture lags behind and catches up: the eased spin of a turn, the glide into its cell after an
// exchange, the lift while it is carried, the soft return of a drop that did nothing.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

class BlockMotion : public engine::Component {
public:
    static constexpr float SpinSeconds = 0.18f;
    static constexpr float GlideSeconds = 0.22f;
    // How far a carried picture rises off its tile: enough that, seen from the camera's pitch,
    // its lowest edge clears the top of the tile it would land on, so that tile, its frame and
    // the shadow show whole below it.
    static constexpr float LiftHeight = 2.0f;

    // The block object has just turned: the picture starts from where it was seen and spins
    // into the new turn.
    void turned(int turns);
    // The block object has just moved: the picture starts at this world point and glides home.
    void movedFrom(const glm::vec3& pictureWorld);
    // Raised off its tile (lifted) or back onto it, eased.
    void lift(bool lifted);
    // Carried by a finger: the picture stands at this world point, raised by LiftHeight.
    void carryTo(const glm::vec3& world);
    // From wherever it stands now, eased back onto its tile.
    void settle();

    bool moving() const { return spinDone_ < 1.0f || offsetDone_ < 1.0f; }

    void update() override;

private:
    engine::SceneObject* picture() const;
    bool captureRest();
    void setOffsetGoal(const glm::vec3& goal);
    void show();

    bool hasRest_ = false;
    glm::vec3 restPosition_{0.0f};
    glm::quat restRotation_{1, 0, 0, 0};
    // The spin still to go, in degrees about the block's z, eased from spinFrom_ to 0.
    float spin_ = 0.0f, spinFrom_ = 0.0f, spinDone_ = 1.0f;
    // The picture's offset from its rest place in block space, eased from offsetFrom_ to
    // offsetGoal_.
    glm::vec3 offset_{0.0f}, offsetFrom_{0.0f}, offsetGoal_{0.0f};
    float offsetDone_ = 1.0f;
};

}  // namespace ferlow
