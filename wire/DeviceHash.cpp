#include "wire/DeviceHash.hpp"

#include <fmt/format.h>
#include <openssl/sha.h>

namespace ferlow {

std::string shortHash(std::string_view deviceId) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(deviceId.data()), deviceId.size(), digest);
    std::string hex;
    for (int i = 0; i < 6; ++i) hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

}  // namespace ferlow
