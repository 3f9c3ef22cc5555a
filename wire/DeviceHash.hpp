#pragma once
// A device identifier as the logs show it, the service's and the game's alike: the first 12 hex
// digits of its SHA-256. Enough to follow one device through both logs, and to match a line of
// one with a line of the other, without writing the identifier itself.
#include <string>
#include <string_view>

namespace ferlow {

std::string shortHash(std::string_view deviceId);

}  // namespace ferlow
