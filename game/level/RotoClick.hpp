#pragma once
// Tap-to-turn input for ROTOCLICK levels: a tap on a block turns it a quarter turn right and
// counts a move. A tap acts on release, over the block under the finger at that moment, and the
// release that ends a one-finger pan is never taken for a tap. The level runtime enables it
// (and sets `player`) only while the player may move.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace ferlow {

class LevelPlayer;
class PipeBlock;

class RotoClick : public engine::Component {
public:
    engine::Ref<LevelPlayer> player;

    void update() override;
    // One tap's worth: a quarter turn right and a move counted (the keyboard cursor's too).
    void turn(PipeBlock& block);
};

}  // namespace ferlow
