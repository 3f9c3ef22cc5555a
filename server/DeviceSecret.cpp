/*
 * Makes random hex secrets and row ids, and hashes secrets for storage.
 */
#include "server/DeviceSecret.hpp"

#include <openssl/rand.h>

#include "server/Store.hpp"
#include "wire/Sha256.hpp"

namespace ferlow::rankings {
namespace {

std::string randomHex(size_t size) {
    std::uint8_t bytes[32];
    // The size check runs first, so the 32-byte buffer cannot be overrun; a failed generator
    // throws rather than yielding predictable bytes.
    if (size > sizeof bytes || RAND_bytes(bytes, static_cast<int>(size)) != 1)
        throw StoreError("the random generator failed");
    return hexDigits({bytes, size});
}

}  // namespace

std::string DeviceSecret::make() {
    return randomHex(32);
}

std::string DeviceSecret::hash(std::string_view secret) {
    return hexDigits(sha256(secret));
}

std::string DeviceSecret::makeRowId() {
    return "r" + randomHex(8);
}

}  // namespace ferlow::rankings
