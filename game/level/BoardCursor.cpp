/*
 * Each update finds the live level, refreshes the pointer's highlight, places the cursor afresh if
 * the level has changed, applies the pressed keys and then redraws the keyboard's frame. Arrow
 * keys change the cell through step, and act turns that cell into a turn or a two-press swap on
 * the level's input components. The cursor cell, the pick and placedOn_ belong together, since the
 * coordinates mean something only on the level placedOn_ names. Both highlights go through
 * frameOver, which makes, moves or hides a frame for the block it is given.
 */
#include "game/level/BoardCursor.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "game/level/BlockMotion.hpp"
#include "game/level/BlockSwapper.hpp"
#include "game/level/GameController.hpp"
#include "game/level/LevelBlocks.hpp"
#include "game/level/LevelPlayer.hpp"
#include "game/level/RotoClick.hpp"

namespace ferlow {

namespace {

using engine::Color;
using engine::Input;
using engine::Key;

constexpr float kFrameGap = 0.04f;  // the frame floats this far above the tile

// An enabled BoxCollider is what marks a block as movable. Null gives false, so a result of
// blockAt can be passed in unchecked.
bool movable(const engine::SceneObject* block) {
    auto* collider = block ? block->component<engine::BoxCollider>() : nullptr;
    return collider && collider->enabled();
}

// A square frame of four bars, one cell wide, glowing so it reads on every level's colours.
engine::SceneObject& makeFrame(const std::string& name, Color glow) {
    auto& frame = engine::SceneObject::create(name);
    constexpr float w = 0.09f, h = 0.08f, len = 1.0f;
    // Each bar's centre is pulled in by half its width, so its outer edge lies on the cell's
    // border: 0.5 - 0.045 = 0.455, and 0.455 + 0.045 = 0.5.
    const struct {
        glm::vec3 position, size;
    } bars[] = {{{0, 0.5f - w / 2, 0}, {len, w, h}},
                {{0, -0.5f + w / 2, 0}, {len, w, h}},
                {{0.5f - w / 2, 0, 0}, {w, len, h}},
                {{-0.5f + w / 2, 0, 0}, {w, len, h}}};
    for (const auto& b : bars) {
        auto& bar = engine::SceneObject::create("Bar", &frame);
        bar.transform().setLocalPosition(b.position);
        auto& r = bar.addComponent<engine::MeshRenderer>(engine::Mesh::box(b.size), glow);
        r.emission = glow.scaled(0.85f);
    }
    return frame;
}

}  // namespace

void BoardCursor::onEnable() {
    engine::FocusRing::setWorldTarget(this);
}

void BoardCursor::onDisable() {
    // Puts a raised block back down, since no further update would do it while this component is
    // off.
    cancelPick();
    if (frame_) frame_->setActive(false);
    if (pointerFrame_) pointerFrame_->setActive(false);
}

LevelPlayer* BoardCursor::livePlayer() const {
    auto* controller = object().component<GameController>();
    LevelPlayer* player = controller ? controller->activeLevelPlayer.get() : nullptr;
    if (!player || player->won()) return nullptr;
    auto* tap = player->object().component<RotoClick>();
    auto* swap = player->object().component<BlockSwapper>();
    const bool live = (tap && tap->isActiveAndEnabled()) || (swap && swap->isActiveAndEnabled());
    return live ? player : nullptr;
}

bool BoardCursor::takesKeys() const {
    auto* controller = object().component<GameController>();
    // An open popup stops the keys only. livePlayer ignores popups, so update goes on drawing the
    // frames beneath one.
    return !(controller && controller->popupShown()) && livePlayer();
}

// Any place may be asked for: one outside the grid or the strip gives null. For a strip place only
// x counts.
engine::SceneObject* BoardCursor::blockAt(const LevelPlayer& player, const Place& pos) {
    const Grid& grid = player.grid;
    if (pos.strip)
        return pos.x >= 0 && pos.x < grid.getStripWidth() ? grid.getStripElement(pos.x).sceneobject.get()
                                                          : nullptr;
    if (pos.x < 0 || pos.y < 0 || pos.x >= grid.getGridWidth() || pos.y >= grid.getGridHeight())
        return nullptr;
    return grid.getGridElement(pos.x, pos.y).sceneobject.get();
}

void BoardCursor::step(const LevelPlayer& player, int dx, int dy) {
    const Grid& grid = player.grid;
    const int w = grid.getGridWidth(), h = grid.getGridHeight(), strip = grid.getStripWidth();
    if (at.strip) {
        if (dy < 0) {
            // The strip and the grid may differ in width, so x is clamped on crossing: Up from
            // slot 5 over a grid 4 wide lands in column 3 of the last row.
            at = {false, std::min(at.x, w - 1), h - 1};
        } else {
            at.x = std::clamp(at.x + dx, 0, strip - 1);
        }
        return;
    }
    // Row 0 is the top of the board, so Up goes to the row before.
    if (dy > 0 && at.y == h - 1 && strip > 0) {
        at = {true, std::min(at.x, strip - 1), 0};
        return;
    }
    at.x = std::clamp(at.x + dx, 0, w - 1);
    at.y = std::clamp(at.y + dy, 0, h - 1);
}

void BoardCursor::lift(engine::SceneObject* block, bool up) {
    if (auto* motion = block ? block->component<BlockMotion>() : nullptr) motion->lift(up);
}

bool BoardCursor::cancelPick() {
    if (!picked) return false;
    // The pick's coordinates are looked up on the level they were made on, not on the live one,
    // which may be null by now. Without that level the pick is simply forgotten.
    if (LevelPlayer* player = placedOn_.get()) lift(blockAt(*player, *picked), false);
    picked.reset();
    return true;
}

void BoardCursor::act(LevelPlayer& player) {
    engine::SceneObject* block = blockAt(player, at);
    if (auto* tap = player.object().component<RotoClick>(); tap && tap->isActiveAndEnabled()) {
        if (movable(block))
            if (auto* pb = block->component<PipeBlock>()) tap->turn(*pb);
        // A live RotoClick ends the action even when nothing could be turned, so a tap level never
        // reaches the swap code below.
        return;
    }
    auto* swap = player.object().component<BlockSwapper>();
    if (!swap || !swap->isActiveAndEnabled()) return;
    if (!picked) {
        if (!movable(block)) return;
        picked = at;
        lift(block, true);
        return;
    }
    // The source block and the comparison must be read before cancelPick, which clears picked. The
    // second press ends the pick in every case: on the same cell or an unmovable block the raised
    // block just comes down, otherwise it is lowered first and then swapped.
    engine::SceneObject* from = blockAt(player, *picked);
    const bool same = *picked == at;
    cancelPick();
    if (!same && from && movable(block)) swap->Swap(*from, *block);
}

void BoardCursor::showFrame(const LevelPlayer* player) {
    frameOver(frame_, player ? blockAt(*player, at) : nullptr);
}

void BoardCursor::frameOver(engine::Ref<engine::SceneObject>& frame, const engine::SceneObject* block) {
    frameOver(frame, block, "Board Cursor", kCursorColour);
}

void BoardCursor::frameOver(engine::Ref<engine::SceneObject>& frame, const engine::SceneObject* block,
                            const std::string& name, Color colour) {
    if (!block || !block->parent()) {
        if (frame) frame->setActive(false);
        return;
    }
    // The frame must share the block's parent, because it is placed by copying the block's local
    // position. A block under another parent, as on another level, therefore gets a newly made
    // frame.
    if (!frame || frame->parent() != block->parent()) {
        if (frame) engine::SceneObject::destroy(frame.get());
        engine::SceneObject& f = makeFrame(name, colour);
        f.setParent(block->parent(), false);
        f.setLayerRecursively(block->layer());
        frame = &f;
    }
    frame->setActive(true);
    frame->transform().setLocalPosition(block->transform().localPosition() +
                                        glm::vec3(0.0f, 0.0f, -LevelBlocks::kTileTop - kFrameGap));
}

engine::SceneObject* BoardCursor::blockUnderPointer(const LevelPlayer& player) {
    const engine::Camera* camera = player.view().cameraGame.get();
    if (!camera) return nullptr;
    // Where the pointer's ray meets the tiles' tops, in the level's own plane (the tiles stand
    // towards its -z).
    const engine::Transform& level = player.object().transform();
    const engine::Ray ray = camera->screenPointToRay(Input::pointerPosition());
    // The ray is moved into the level's space, where the tile tops form the plane z = -kTileTop,
    // so one division finds the hit. With tops at z = -0.5, a ray from z = -10 with dir.z = 1
    // gives t = 9.5.
    const glm::vec3 from = level.inverseTransformPoint(ray.origin);
    const glm::vec3 dir = level.inverseTransformDirection(ray.direction);
    // A ray almost parallel to the board would divide by nearly zero; a negative t below means the
    // plane lies behind the ray's start.
    if (std::abs(dir.z) < 1e-5f) return nullptr;
    const float t = (-LevelBlocks::kTileTop - from.z) / dir.z;
    if (t < 0.0f) return nullptr;
    const glm::vec3 hit = from + dir * t;
    const Grid& grid = player.grid;
    // A tile reaches half a cell to each side of its block's centre. The hit is tested against
    // where the block stands now, not against its cell index.
    auto over = [&](engine::SceneObject* block) {
        if (!movable(block)) return false;
        const glm::vec3 at = level.inverseTransformPoint(block->transform().position());
        return std::abs(hit.x - at.x) < 0.5f && std::abs(hit.y - at.y) < 0.5f;
    };
    for (int x = 0; x < grid.getGridWidth(); ++x)
        for (int y = 0; y < grid.getGridHeight(); ++y)
            if (engine::SceneObject* b = grid.getGridElement(x, y).sceneobject.get(); over(b)) return b;
    for (int x = 0; x < grid.getStripWidth(); ++x)
        if (engine::SceneObject* b = grid.getStripElement(x).sceneobject.get(); over(b)) return b;
    return nullptr;
}

void BoardCursor::showPointer(const LevelPlayer* player) {
    // Under a finger while it is down; under the mouse while it moves over the board. A
    // release ends it until the pointer moves again, so a finger leaves no mark behind.
    const glm::vec2 now = Input::pointerPosition();
    if (Input::pointerUp() || !player)
        pointing_ = false;
    else if (Input::pointerHeld() ||
             glm::any(glm::greaterThan(glm::abs(now - lastPointer_), glm::vec2(0.5f))))
        pointing_ = true;
    // Stored on every call, so the test above measures movement since the last update: a drift of
    // 0.3 per update never starts the highlight, however far it adds up.
    lastPointer_ = now;
    // Only one of the two frames is wanted at a time and the keyboard's wins. The keys are read
    // after this call, so shown_ still holds the previous state here.
    const bool keyboard = shown_;
    frameOver(pointerFrame_, pointing_ && !keyboard && player ? blockUnderPointer(*player) : nullptr,
              "Pointer Highlight", kPointerColour);
}

void BoardCursor::update() {
    LevelPlayer* player = livePlayer();
    showPointer(player);
    if (!player) {
        // placedOn_ and the cursor cell are kept, so if the same level goes live again the cursor
        // is where it was.
        cancelPick();
        showFrame(nullptr);
        return;
    }
    if (player != placedOn_.get()) {
        // A new level: the cursor starts on its first movable block, in reading order.
        placedOn_ = player;
        // Not cancelPick: placedOn_ already names the new level, so that would lower a block on
        // the wrong board.
        picked.reset();
        at = {};
        // found ends both loops at the first match. If no block is movable, the cursor stays on
        // the default cell.
        for (int y = 0, found = 0; y < player->grid.getGridHeight() && !found; ++y)
            for (int x = 0; x < player->grid.getGridWidth() && !found; ++x)
                if (movable(blockAt(*player, {false, x, y}))) {
                    at = {false, x, y};
                    found = 1;
                }
    }
    // The frame shows once the keyboard plays and hides again when the pointer does.
    if (Input::rawPointerDown()) shown_ = false;
    if (takesKeys()) {
        // The undo keys are not in this list, so undoing alone does not bring up the frame.
        for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::Space, Key::Enter})
            if (Input::keyDown(k)) shown_ = true;
        if (Input::keyDown(Key::Left)) step(*player, -1, 0);
        if (Input::keyDown(Key::Right)) step(*player, 1, 0);
        if (Input::keyDown(Key::Up)) step(*player, 0, -1);
        if (Input::keyDown(Key::Down)) step(*player, 0, 1);
        // Runs after the steps, so an arrow and Space pressed in one update act on the cell just
        // reached.
        if (Input::keyDown(Key::Space) || Input::keyDown(Key::Enter)) act(*player);
        if (Input::keyDown(Key::U) || (Input::keyDown(Key::Z) && Input::keyHeld(Key::Ctrl))) {
            auto* controller = object().component<GameController>();
            if (controller && controller->view().undoButton) controller->view().undoButton->click();
        }
    }
    showFrame(shown_ ? player : nullptr);
}

}  // namespace ferlow
