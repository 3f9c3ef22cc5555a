#pragma once
// SHA-256 of a piece of bytes. The game hashes one short text (the device identifier) and would
// otherwise load all of libcrypto, and read OpenSSL's configuration, before its first picture.
#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

}  // namespace engine
