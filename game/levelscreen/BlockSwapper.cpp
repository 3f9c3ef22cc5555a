/*
 * Lets the player drag one block's model onto another block to exchange the two. A press casts a
 * ray for a block and takes hold of its first child; while the drag lasts only that child follows
 * the pointer, and the block itself stays in place. A release casts a second ray and hands the
 * pair of grid places to the player as a move. From pick-up to drop the block's collider and the
 * pinch gestures are off, and both the release and onDisable must undo that.
 */
#include "game/levelscreen/BlockSwapper.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "game/core/LevelPlayer.hpp"
#include "game/core/PipeBlock.hpp"
#include "game/levelscreen/GameController.hpp"
#include "game/levelscreen/PinchZoomPan.hpp"
#include "game/menus/Constants.hpp"

namespace ferlow {

namespace {
constexpr float kPickDistance = 100.0f;

void setCollider(engine::SceneObject* block, bool on) {
    if (!block) return;
    if (auto* c = block->component<engine::BoxCollider>()) c->setEnabled(on);
}
}  // namespace

engine::SceneObject* BlockSwapper::getPointedBlock() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return nullptr;
    auto hit =
        engine::Physics::raycast(cam->screenPointToRay(engine::Input::pointerPosition()), kPickDistance);
    return hit ? hit->object : nullptr;
}

void BlockSwapper::update() {
    engine::Camera* cam = engine::Camera::main();
    const glm::vec2 pointer = engine::Input::pointerPosition();

    if (engine::Input::pointerDown()) {
        dragging = getPointedBlock();
        // The first child is what gets dragged, so a hit object without children can't be picked
        // up and the press is dropped.
        if (dragging && dragging->childCount() == 0) {
            if (Constants::debugEnabled) engine::Log::info("Pickup: no child on " + dragging->name());
            dragging.reset();
        }
        if (dragging && cam) {
            toMove = &dragging->child(0);
            toMovePB = dragging->component<PipeBlock>();
            toMoveLocalPosition = toMove->transform().localPosition();
            dist = cam->worldToScreenPoint(toMove->transform().position());
            // Screen offset between pointer and model, kept so the model doesn't jump to the
            // pointer. Pressing at x 210 with the model at 200 gives 10; moving to 260 then puts
            // the model at 250. The z of dist keeps it at its pick-up depth.
            posX = pointer.x - dist.x;
            posY = pointer.y - dist.y;
            setCollider(dragging.get(), false);
            holdGestures();
            if (Constants::debugEnabled) engine::Log::info("Pick: " + dragging->name());
        } else {
            dragging.reset();
        }
    }

    if (engine::Input::pointerUp() && dragging) {
        // Cast while the dragged block's collider is still off, or the ray could hit that block
        // instead of the one beneath it.
        engine::SceneObject* to = getPointedBlock();
        setCollider(dragging.get(), true);
        if (toMove) toMove->transform().setLocalPosition(toMoveLocalPosition);
        toMove.reset();
        releaseGestures();
        // The model is back at its local position by now, so the exchange starts from the resting
        // layout. A release over nothing makes no move.
        if (to) Swap(*dragging, *to);
        dragging.reset();
    }

    if (dragging && toMove && cam)
        toMove->transform().setPosition(
            cam->screenToWorldPoint({pointer.x - posX, pointer.y - posY, dist.z}));
}

void BlockSwapper::onDisable() {
    // Switched off in the middle of a drag (a pinch began, the level was won): the model goes
    // back onto its block and the block can be picked again.
    if (!dragging) return;
    setCollider(dragging.get(), true);
    if (toMove) toMove->transform().setLocalPosition(toMoveLocalPosition);
    toMove.reset();
    dragging.reset();
    releaseGestures();
}

void BlockSwapper::holdGestures() {
    GameController* controller = player ? player->controller.get() : nullptr;
    PinchZoomPan* gestures = controller ? controller->object().component<PinchZoomPan>() : nullptr;
    // Remembered only if it was enabled, so the release won't switch on gestures that something
    // else had turned off.
    if (gestures && gestures->enabled()) {
        gestures->setEnabled(false);
        heldGestures_ = gestures;
    }
}

void BlockSwapper::releaseGestures() {
    if (auto* gestures = heldGestures_.get()) gestures->setEnabled(true);
    heldGestures_.reset();
}

void BlockSwapper::Swap(engine::SceneObject& from, engine::SceneObject& to) {
    auto* a = from.component<PipeBlock>();
    auto* b = to.component<PipeBlock>();
    if (!a || !b || !player) return;
    // Only blocks of this level's grid or strip can change places; anything else under the
    // finger leaves the blocks where they are and counts nothing.
    const auto placeA = player->grid.placeOf(*a), placeB = player->grid.placeOf(*b);
    if (placeA && placeB) player->onMove(Move::exchange(*placeA, *placeB));
}

}  // namespace ferlow
