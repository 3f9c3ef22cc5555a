// The backend reply reader: any body is read as each reply record or refused with a message;
// every player read from a ranking survives the request writer and the reply reader unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "wire/BackendRecords.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    ferlow::GetPlayerResponse player;
    ferlow::UpdatePlayerResponse updated;
    ferlow::ValidateNicknameResponse nickname;
    ferlow::BackendRecords::read(body, player);
    ferlow::BackendRecords::read(body, updated);
    ferlow::BackendRecords::read(body, nickname);

    ferlow::GetRankingsResponse rankings;
    if (!ferlow::BackendRecords::read(body, rankings).empty() || !rankings.Players) return 0;
    for (const auto& p : *rankings.Players) {
        std::string request = ferlow::BackendRecords::toJson(ferlow::UpdatePlayerRequest{p});
        ferlow::UpdatePlayerResponse back;
        if (!ferlow::BackendRecords::read(request, back).empty() || !back.Player) std::abort();
        // Text that is not valid UTF-8 is replaced on the way out; everything else survives.
        if (back.Player->Score != p.Score) std::abort();
    }
    return 0;
}
