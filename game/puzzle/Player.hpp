#pragma once
// The player record that the whole game shares: kept in the progress record, exchanged with the
// backend, listed in the ranking.
#include <cstdint>
#include <string>

namespace ferlow {

struct Player {
    std::string DeviceId;  // the device's unique identifier, the service's key for the player
    std::string Nickname;  // "Player" until one is chosen
    int32_t Score = 0;     // sum of the stored scores of all levels
    // What the device proves itself with to the ranking service, which issued it at the
    // device's first update; empty until then, and in every record the ranking lists.
    std::string Secret = {};

    // The service's record of this device in place of this one. The service sends a device's
    // secret only in the answer that issues it, so the secret held here stays unless `known`
    // carries one: losing it would lock the device out of its own ranking entry.
    void adopt(const Player& known) {
        std::string secret = known.Secret.empty() ? std::move(Secret) : known.Secret;
        *this = known;
        Secret = std::move(secret);
    }

    friend bool operator==(const Player&, const Player&) = default;
};

}  // namespace ferlow
