#pragma once
// The online backend: four REST operations under "<base address>/api" over HTTPS.
//
// The base addresses are settings ("basePath_Prod", "basePath_Prep", "basePath_Local"); the
// setting "backend" picks one (prod, prep, local), "backendUrl" replaces it for a service of
// one's own and "caFile" adds the CA that service's certificate is signed with.
#include <memory>
#include <string>

#include "engine/net/HttpClient.hpp"
#include "game/backend/BackendService.hpp"

namespace ferlow {

class AzureService : public BackendService {
public:
    // The base addresses, as the settings give them (scheme, host, optional port, no slash).
    static std::string basePath_Local();
    static std::string basePath_Prep();
    static std::string basePath_Prod();
    // The base address the settings select: "backendUrl" when set, else the one "backend" names.
    static std::string selectedBasePath();

    // Talks to the address the settings select, trusting the settings' CA file.
    AzureService();
    // Talks to baseAddress + "/api" with these client options (tests, tools).
    AzureService(const std::string& baseAddress, engine::net::HttpOptions options);

    const std::string baseUrl;
    const std::string getPlayerRequest = "GetPlayer?deviceId={0}";
    const std::string getRankingsRequest = "GetRankings";
    // The same ranking, with the asking device's own row and place (GetRankingsFor).
    const std::string getRankingsForRequest = "GetRankings?deviceId={0}";
    const std::string validateNicknameRequest = "ValidateNickname?nickname={0}";
    const std::string updatePlayerRequest = "UpdatePlayer";

    void ValidateNickname(const std::string& nickname, NicknameChecked succeded, Failed failed) override;
    void GetPlayer(const std::string& deviceId, PlayerFound succeded, Failed failed) override;
    void GetRankings(RankingsReceived succeded, Failed failed) override;
    void UpdatePlayer(const Player& player, PlayerStored succeded, Failed failed) override;
    void GetRankingsFor(const Player& own, OwnRankingsReceived succeded, Failed failed) override;

    // The client the request tasks poll; tools and tests may wait on it between frames.
    engine::net::HttpClient& httpClient() { return *client_; }

private:
    std::shared_ptr<engine::net::HttpClient> client_;
};

}  // namespace ferlow
