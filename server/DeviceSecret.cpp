#include "server/DeviceSecret.hpp"

#include <openssl/rand.h>

#include "server/Store.hpp"
#include "wire/Sha256.hpp"

namespace ferlow::rankings {
namespace {

std::string hex(const unsigned char* bytes, size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 15];
    }
    return text;
}

std::string randomHex(size_t size) {
    unsigned char bytes[32];
    if (size > sizeof bytes || RAND_bytes(bytes, static_cast<int>(size)) != 1)
        throw StoreError("the random generator failed");
    return hex(bytes, size);
}

}  // namespace

std::string DeviceSecret::make() {
    return randomHex(32);
}

std::string DeviceSecret::hash(std::string_view secret) {
    const auto digest = sha256(secret);
    return hex(digest.data(), digest.size());
}

std::string DeviceSecret::makeRowId() {
    return "r" + randomHex(8);
}

}  // namespace ferlow::rankings
