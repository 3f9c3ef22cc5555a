#pragma once
// Keyboard play of the board. The arrows move a lit frame from cell to cell (down from the last
// row reaches the strip of spare blocks, up from the strip comes back); the frame shows from the
// first key and hides when the mouse or a finger plays. Space or Enter turns the block under it
// in tap levels; in swap levels Space picks the block up (it rises) and Space again drops it on
// the block under the cursor, exchanging the two, while Escape puts it back. U or Ctrl+Z undoes.
// Every move goes through the level's own move input (RotoClick, BlockSwapper), so
// a key press counts, undoes and solves exactly as a touch does.
//
// It sits on the "GameController" object and drives the level only while that level's move
// input is live and no popup is open; then it is the focus ring's world target, so the arrows,
// Space and Enter are the board's and Tab reaches the buttons.
#include <optional>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Color.hpp"
#include "engine/ui/FocusRing.hpp"
#include "game/puzzle/SolutionSearch.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

class GameController;
class LevelPlayer;

class BoardCursor : public engine::Component, public engine::KeyboardWorldTarget {
public:
    // The cell under the cursor.
    Place at;
    // The block picked up in a swap level, if any.
    std::optional<Place> picked;

    void onEnable() override;
    void onDisable() override;
    void update() override;
    bool takesKeys() const override;

    // Escape in a swap level: puts a picked-up block back. False when nothing was picked up.
    bool cancelPick();
    // The level whose move input is live, or null.
    LevelPlayer* livePlayer() const;
    // The block's scene object at a cell, or null.
    static engine::SceneObject* blockAt(const LevelPlayer& player, const Place& pos);
    // Shows the lit frame over a block's tile (made on first use), or hides it for none.
    static void frameOver(engine::Ref<engine::SceneObject>& frame, const engine::SceneObject* block);
    static void frameOver(engine::Ref<engine::SceneObject>& frame, const engine::SceneObject* block,
                          const std::string& name, engine::Color colour);
    // The movable block whose tile is under the pointer, or null.
    static engine::SceneObject* blockUnderPointer(const LevelPlayer& player);
    // The keyboard's frame is gold; the pointer's a soft white, so the two never read as one.
    static constexpr engine::Color kCursorColour = engine::Color(1.0f, 0.82f, 0.18f, 1.0f);
    static constexpr engine::Color kPointerColour = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);

private:
    void step(const LevelPlayer& player, int dx, int dy);
    void act(LevelPlayer& player);
    void lift(engine::SceneObject* block, bool up);
    void showFrame(const LevelPlayer* player);
    void showPointer(const LevelPlayer* player);

    engine::Ref<LevelPlayer> placedOn_;  // the level the cursor was placed on
    engine::Ref<engine::SceneObject> frame_, pointerFrame_;
    bool shown_ = false;
    bool pointing_ = false;
    glm::vec2 lastPointer_{0.0f};
};

}  // namespace ferlow
