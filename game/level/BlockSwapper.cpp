#include "game/level/BlockSwapper.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/level/BlockMotion.hpp"
#include "game/level/BoardCursor.hpp"
#include "game/level/GameController.hpp"
#include "game/level/LevelBlocks.hpp"
#include "game/level/LevelPlayer.hpp"
#include "game/level/LevelPlayerScene.hpp"
#include "game/level/PinchZoomPan.hpp"
#include "game/level/PipeBlock.hpp"
#include "game/puzzle/DebugSwitch.hpp"

namespace ferlow {

namespace {
constexpr float kPickDistance = 100.0f;
constexpr float kShadowSize = 0.86f;
constexpr float kShadowAlpha = 0.45f;
constexpr float kShadowGap = 0.02f;  // above the tile tops, so the shadow is never inside them
constexpr glm::vec3 kShadowCast{0.22f, -0.3f, 0.0f};  // in the board's plane (y: the row above)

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
    // A popup over the level (pause, a question) ends a drag in progress: the block goes home,
    // and the release under the popup exchanges nothing.
    if (GameController* controller = player ? player->view().controller.get() : nullptr;
        controller && controller->popupShown()) {
        cancelDrag();
        return;
    }
    engine::Camera* cam = engine::Camera::main();
    const glm::vec2 pointer = engine::Input::pointerPosition();

    if (engine::Input::pointerDown()) {
        dragging = getPointedBlock();
        if (dragging && dragging->childCount() == 0) {
            if (Constants::debugEnabled) engine::Log::info("Pickup: no child on " + dragging->name());
            dragging.reset();
        }
        if (dragging && cam) {
            toMove = &dragging->child(0);
            toMovePB = dragging->component<PipeBlock>();
            toMoveLocalPosition = toMove->transform().localPosition();
            dist = cam->worldToScreenPoint(toMove->transform().position());
            posX = pointer.x - dist.x;
            posY = pointer.y - dist.y;
            const glm::vec3 top = cam->worldToScreenPoint(
                dragging->transform().transformPoint({0.0f, 0.0f, -LevelBlocks::kTileTop}));
            topGrab_ = pointer - glm::vec2(top);
            setCollider(dragging.get(), false);
            holdGestures();
            carry(true);
            if (Constants::debugEnabled) engine::Log::info("Pick: " + dragging->name());
        } else {
            dragging.reset();
        }
    }

    if (engine::Input::pointerUp() && dragging) {
        engine::SceneObject* to = getPointedBlock();
        setCollider(dragging.get(), true);
        carry(false);
        toMove.reset();
        releaseGestures();
        if (to) Swap(*dragging, *to);
        dragging.reset();
    }

    if (dragging && toMove && cam) {
        carriedTop_ = pointer - topGrab_;
        if (auto* motion = dragging->component<BlockMotion>())
            motion->carryTo(cam->screenToWorldPoint({pointer.x - posX, pointer.y - posY, dist.z}));
        showCarried(getPointedBlock());
    }
}

void BlockSwapper::onDisable() {
    // Switched off in the middle of a drag (a pinch began, the level was won).
    cancelDrag();
}

void BlockSwapper::cancelDrag() {
    // The model goes back onto its block and the block can be picked again.
    if (!dragging) return;
    setCollider(dragging.get(), true);
    carry(false);
    toMove.reset();
    dragging.reset();
    releaseGestures();
}

void BlockSwapper::carry(bool on) {
    engine::SceneObject* model = toMove.get();
    if (!model) return;
    engine::Camera* cam = engine::Camera::main();
    if (on) {
        carriedFromLayer_ = model->layer();
        model->setLayerRecursively(LevelPlayerScene::CarriedLayer);
        if (cam && !carriedCamera_) {
            auto& o = engine::SceneObject::create("Carried Block Camera", &cam->object());
            auto& c = o.addComponent<engine::Camera>();
            c.clearFlags = engine::CameraClear::DepthOnly;
            c.cullingMask = 1u << LevelPlayerScene::CarriedLayer;
            carriedCamera_ = o;
        }
        if (!shadow_) {
            auto& o =
                engine::SceneObject::create("Carried Block Shadow", player ? &player->object() : nullptr);
            o.addComponent<engine::MeshRenderer>(engine::Mesh::quad(kShadowSize, kShadowSize),
                                                 engine::Color(0.0f, 0.0f, 0.0f, kShadowAlpha));
            shadow_ = o;
        }
        shadow_->setLayerRecursively(carriedFromLayer_);
    } else {
        model->setLayerRecursively(carriedFromLayer_);
        if (auto* motion = dragging ? dragging->component<BlockMotion>() : nullptr) motion->settle();
        showCarried(nullptr);
    }
    if (carriedCamera_) carriedCamera_->setActive(on);
    if (shadow_) shadow_->setActive(on);
}

void BlockSwapper::showCarried(engine::SceneObject* target) {
    const bool lands = target && dragging && target != dragging.get() && player &&
                       target->component<PipeBlock>() &&
                       player->grid.placeOf(*target->component<PipeBlock>());
    BoardCursor::frameOver(targetFrame_, lands ? target : nullptr);
    engine::Camera* cam = engine::Camera::main();
    auto* carried = carriedCamera_ ? carriedCamera_->component<engine::Camera>() : nullptr;
    if (cam && carried) {
        // The main camera zooms and pans; the carried picture is seen through the same lens.
        carried->orthographic = cam->orthographic;
        carried->orthographicSize = cam->orthographicSize;
        carried->fieldOfView = cam->fieldOfView;
        carried->nearClipPlane = cam->nearClipPlane;
        carried->farClipPlane = cam->farClipPlane;
        carried->rect = cam->rect;
        carried->depth = cam->depth + 1.0f;
    }
    if (shadow_ && cam && dragging) {
        // On the tile tops where the finger holds the tile (the middle of its top, as grabbed),
        // turned with the board: the picture floats above it.
        const engine::Transform& block = dragging->transform();
        const engine::Ray ray = cam->screenPointToRay(carriedTop_);
        const glm::vec3 from = block.inverseTransformPoint(ray.origin);
        const glm::vec3 along = block.inverseTransformPoint(ray.origin + ray.direction) - from;
        const float top = -LevelBlocks::kTileTop - kShadowGap;
        if (std::abs(along.z) > 1e-6f) {
            const glm::vec3 hit = block.transformPoint(from + along * ((top - from.z) / along.z));
            // Cast by a light above and behind the viewer's left: right of and below the picture.
            const engine::SceneObject* board = dragging->parent();
            const glm::quat boardTurn = board ? board->transform().rotation() : glm::quat(1, 0, 0, 0);
            shadow_->transform().setPosition(hit + boardTurn * kShadowCast);
        }
        shadow_->transform().setRotation(block.rotation());
    }
}

void BlockSwapper::holdGestures() {
    GameController* controller = player ? player->view().controller.get() : nullptr;
    PinchZoomPan* gestures = controller ? controller->object().component<PinchZoomPan>() : nullptr;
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
