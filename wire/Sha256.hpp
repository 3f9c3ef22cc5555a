#pragma once
// SHA-256 of a piece of bytes. The game hashes short texts (its device identifier, the hash the
// logs name a device by) and would otherwise load all of libcrypto, and read OpenSSL's
// configuration, before its first picture.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ferlow {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// Bytes as lower-case hex digits, two a byte: how digests and their prefixes are written down.
std::string hexDigits(std::span<const std::uint8_t> bytes);

}  // namespace ferlow
