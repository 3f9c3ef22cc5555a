#pragma once
// The block on every cell's scene object: its four connectors and the turns that move them.
// A right turn rotates the object a quarter turn about its own forward axis and carries the
// connectors along (the old right side becomes the top), so the picture and the logic agree.
#include <cstdint>
#include <string_view>

#include "engine/core/Component.hpp"
#include "game/puzzle/Connectors.hpp"
#include "game/puzzle/PuzzleTypes.hpp"

namespace ferlow {

class PipeBlock : public engine::Component {
public:
    bool connectorUp = false;     // towards row y - 1
    bool connectorRight = false;  // towards column x + 1
    bool connectorDown = false;   // towards row y + 1
    bool connectorLeft = false;   // towards column x - 1
    // Right turns minus left turns since the block was made; it does not wrap.
    PipeOrientation currentOrientation = PipeOrientation::_0;

    PipeBlock() = default;
    explicit PipeBlock(connectors::Mask open) { setMask(open); }

    void rotateRight();
    void rotateLeft();
    // Right turns in any number, as the level file asks for them: the same outcome as calling
    // rotateRight that many times, without turning a million times for a count of a million.
    void turnRight(int32_t times);

    bool isConnectedFromTop() const { return connectorUp; }
    bool isConnectedFromBottom() const { return connectorDown; }
    bool isConnectedFromLeft() const { return connectorLeft; }
    bool isConnectedFromRight() const { return connectorRight; }

    // A diagnostic hook; it does nothing.
    void logState(std::string_view) const {}

    connectors::Mask mask() const;
    void setMask(connectors::Mask open);

private:
    void logTurn(const char* when) const;
};

}  // namespace ferlow
