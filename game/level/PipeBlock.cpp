/*
 * Keeps three things in step through each quarter turn: the object's rotation, the turn count and
 * the four connector flags. The flags are packed into a mask, turned as a whole and unpacked
 * again.
 */
#include "game/level/PipeBlock.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/puzzle/DebugSwitch.hpp"

namespace ferlow {
namespace {
const char* flag(bool b) {
    return b ? "True" : "False";
}

// Orientation arithmetic that wraps instead of overflowing on absurd turn counts.
PipeOrientation add(PipeOrientation o, int64_t turns) {
    // The sum is done unsigned, where wrapping is defined; a turn of -1 becomes 4294967295, and
    // adding that to 0 comes back as -1.
    auto v = static_cast<uint32_t>(static_cast<int32_t>(o)) + static_cast<uint32_t>(turns);
    return static_cast<PipeOrientation>(static_cast<int32_t>(v));
}
}  // namespace

connectors::Mask PipeBlock::mask() const {
    using namespace connectors;
    return static_cast<Mask>((connectorUp ? UpBit : 0) | (connectorRight ? RightBit : 0) |
                             (connectorDown ? DownBit : 0) | (connectorLeft ? LeftBit : 0));
}

// Overwrites all four flags but neither turns the object nor changes the count, so a caller that
// wants the picture to match must see to that itself.
void PipeBlock::setMask(connectors::Mask open) {
    using namespace connectors;
    connectorUp = open & UpBit;
    connectorRight = open & RightBit;
    connectorDown = open & DownBit;
    connectorLeft = open & LeftBit;
}

void PipeBlock::logTurn(const char* when) const {
    engine::Log::info(std::string(when) + " [" + orientationName(currentOrientation) + "] [" +
                      flag(connectorUp) + "," + flag(connectorRight) + "," + flag(connectorDown) + "," +
                      flag(connectorLeft) + "]");
}

void PipeBlock::rotateRight() {
    if (Constants::debugEnabled) logTurn("rotateRight Before:");
    transform().rotate({0, 0, 1}, 90.0f);
    currentOrientation = add(currentOrientation, 1);
    setMask(connectors::rotateRight(mask()));
    if (Constants::debugEnabled) logTurn("rotateRight After:");
}

void PipeBlock::rotateLeft() {
    if (Constants::debugEnabled) logTurn("rotateLeft Before:");
    transform().rotate({0, 0, 1}, -90.0f);
    currentOrientation = add(currentOrientation, -1);
    setMask(connectors::rotateLeft(mask()));
    if (Constants::debugEnabled) logTurn("rotateLeft After:");
}

void PipeBlock::turnRight(int32_t times) {
    // Zero and negative counts do nothing; they are not taken as left turns.
    if (times <= 0) return;
    // For 7 turns this rotates three times, and the line below adds the remaining 4 to the count.
    for (int32_t i = 0; i < times % 4; ++i) rotateRight();
    // Whole turns change neither the connectors nor the picture, only the count.
    currentOrientation = add(currentOrientation, times - times % 4);
}

}  // namespace ferlow
