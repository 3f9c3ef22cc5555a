#include "wire/DeviceHash.hpp"

#include <fmt/format.h>

#include "wire/Sha256.hpp"

namespace ferlow {

std::string shortHash(std::string_view deviceId) {
    const auto digest = sha256(deviceId);
    std::string hex;
    for (int i = 0; i < 6; ++i) hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

}  // namespace ferlow
