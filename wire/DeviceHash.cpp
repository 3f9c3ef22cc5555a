#include "wire/DeviceHash.hpp"

#include "wire/Sha256.hpp"

namespace ferlow {

std::string shortHash(std::string_view deviceId) {
    const auto digest = sha256(deviceId);
    return hexDigits(std::span(digest).first(6));
}

}  // namespace ferlow
