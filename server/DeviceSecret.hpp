#pragma once
// The secret a device proves itself with, and the row ids the ranking shows in place of device
// identifiers: both random, from OpenSSL's generator. The service keeps only a secret's SHA-256:
// a secret is 256 random bits, so a plain hash is as good as a slow one and costs nothing per
// update.
#include <string>
#include <string_view>

namespace ferlow::rankings {

struct DeviceSecret {
    // A new secret: 64 hex digits.
    static std::string make();
    // What the store keeps of it: 64 hex digits of its SHA-256.
    static std::string hash(std::string_view secret);
    // A new row id: "r" and 16 hex digits, never a device's identifier the game makes.
    static std::string makeRowId();
};

}  // namespace ferlow::rankings
