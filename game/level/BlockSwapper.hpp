#pragma once
// Drag-and-drop input for SWAPPER levels: press on a block, drag its model, release over
// another block (of the grid or of the spare strip) to exchange the two; one move is counted
// whichever two blocks were swapped. While dragging, the picked block's collision volume is
// off, so the release's pick test sees what lies under it.
//
// The carried model rises off the board with a shadow under it and is drawn over everything
// else in the world (its own layer, seen by a camera of its own that follows the main one); the
// block it would land on is framed. A drop that exchanges nothing sends the model softly back.
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

class LevelPlayer;
class PinchZoomPan;
class PipeBlock;

class BlockSwapper : public engine::Component {
public:
    engine::Ref<LevelPlayer> player;
    // Screen position of the picked block's model at pick-up (pixels; z its depth).
    glm::vec3 dist{0.0f};
    // The grab offset: pointer minus dist at pick-up, in pixels.
    float posX = 0.0f;
    float posY = 0.0f;
    engine::Ref<engine::SceneObject> dragging;
    engine::Ref<PipeBlock> toMovePB;
    engine::Ref<engine::SceneObject> toMove;
    glm::vec3 toMoveLocalPosition{0.0f};

    void update() override;
    void onDisable() override;
    // Ends a drag in progress without exchanging anything.
    void cancelDrag();

    // Exchanges two blocks: their world positions, their grid cells, and counts one move.
    void Swap(engine::SceneObject& from, engine::SceneObject& to);
    // The block under the pointer (the first collision volume within 100 units), or none.
    static engine::SceneObject* getPointedBlock();

private:
    // A finger that picked up a block drags the block, not the view: the pan gesture is held
    // off from the pick-up to the drop (a pan would otherwise switch this input off at the
    // first move of the finger, and no block could ever be dropped).
    void holdGestures();
    void releaseGestures();
    // The carried look: on while a block is held, off (and the model sent home) when it is not.
    void carry(bool on);
    void showCarried(engine::SceneObject* target);
    engine::Ref<PinchZoomPan> heldGestures_;
    engine::Ref<engine::SceneObject> carriedCamera_;
    engine::Ref<engine::SceneObject> shadow_;
    engine::Ref<engine::SceneObject> targetFrame_;
    int carriedFromLayer_ = 0;
    // The pointer's offset from the middle of the tile's top at pick-up, and where that middle is
    // carried to now (screen pixels): the shadow lies there.
    glm::vec2 topGrab_{0.0f};
    glm::vec2 carriedTop_{0.0f};
};

}  // namespace ferlow
