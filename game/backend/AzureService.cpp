#include "game/backend/AzureService.hpp"

#include <chrono>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Settings.hpp"
#include "engine/core/Time.hpp"
#include "wire/BackendRecords.hpp"
#include "wire/DeviceHash.hpp"

namespace ferlow {
namespace {

using engine::net::HttpClient;
using engine::net::HttpRequest;
using engine::net::HttpResponse;

std::string withoutTrailingSlash(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

// The operation's path with {0} replaced by the value, percent-encoded: letters and digits,
// the only characters the game sends, go out unchanged, anything else cannot change the query.
std::string fillIn(const std::string& pattern, const std::string& value) {
    std::string path = pattern;
    auto at = path.find("{0}");
    if (at != std::string::npos) path.replace(at, 3, HttpClient::percentEncode(value));
    return path;
}

ferlow::Player toPlayer(const PlayerViewModel& p) {
    return {p.DeviceId, p.Nickname, p.Score};
}

std::vector<ferlow::Player> toPlayers(const std::vector<PlayerViewModel>& list) {
    std::vector<ferlow::Player> players;
    players.reserve(list.size());
    for (const auto& p : list) players.push_back(toPlayer(p));
    return players;
}

engine::net::HttpOptions optionsFromSettings() {
    engine::net::HttpOptions options;
    options.caFile = engine::Settings::get("caFile");
    return options;
}

// Cancels the exchange when the task is stopped before the reply (its host was destroyed).
struct ExchangeGuard {
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<HttpClient::Exchange> exchange;
    ~ExchangeGuard() {
        if (client && exchange && !exchange->done()) client->cancel(exchange);
    }
};

// One request from send to callback. `adapt` turns a record whose Status is 200 into the
// success callback, or returns a message for a record that lacks what the operation needs.
template <class Record, class Adapt>
engine::Task request(std::shared_ptr<HttpClient> client, HttpRequest req, std::string logName,
                     BackendService::Failed failed, Adapt adapt) {
    ExchangeGuard guard{client, client->send(std::move(req))};
    // Game time never runs ahead of the clock while the service answers: a headless run steps
    // frames far faster than real time, and a reply that takes a real second would otherwise
    // land minutes of game time later, past every limit the screens wait with.
    const double sentAt = engine::Time::unscaledTime();
    const auto sentClock = std::chrono::steady_clock::now();
    while (!guard.exchange->done()) {
        client->poll();
        if (guard.exchange->done()) break;
        std::chrono::duration<double> real = std::chrono::steady_clock::now() - sentClock;
        double ahead = (engine::Time::unscaledTime() - sentAt) - real.count();
        if (ahead > 0) client->waitForActivity(static_cast<int>(ahead * 1000.0) + 1);
        co_await engine::nextFrame();
    }
    const HttpResponse& response = guard.exchange->response();
    if (!response.succeeded()) {
        // A transport failure or an HTTP error status: the body is not read.
        if (failed) failed(response.error);
        co_return;
    }
    Record record;
    if (std::string error = BackendRecords::read(response.body, record); !error.empty()) {
        engine::Log::errorf("{} reply not understood: {}", logName, error);
        if (failed) failed(error);
        co_return;
    }
    engine::Log::infof("{} responded with {}: {}", logName, HttpClient::statusName(record.Status),
                       record.Message);
    if (record.Status != 200) {
        if (failed) failed(BackendFailure{record.Message, record.Status, record.Reason});
        co_return;
    }
    if (std::string error = adapt(record); !error.empty()) {
        if (failed) failed(error);
    }
}

HttpRequest get(const std::string& baseUrl, const std::string& path) {
    HttpRequest req;
    req.method = "GET";
    req.url = baseUrl + "/" + path;
    return req;
}

}  // namespace

std::string AzureService::basePath_Local() {
    return withoutTrailingSlash(engine::Settings::get("basePath_Local"));
}
std::string AzureService::basePath_Prep() {
    return withoutTrailingSlash(engine::Settings::get("basePath_Prep"));
}
std::string AzureService::basePath_Prod() {
    return withoutTrailingSlash(engine::Settings::get("basePath_Prod"));
}

std::string AzureService::selectedBasePath() {
    if (std::string url = engine::Settings::get("backendUrl"); !url.empty()) return withoutTrailingSlash(url);
    std::string which = engine::Settings::get("backend", "prod");
    if (which == "local") return basePath_Local();
    if (which == "prep") return basePath_Prep();
    if (which != "prod" && which != "offline" && !which.empty())
        engine::Log::errorf("Unknown backend \"{}\"; using the production service", which);
    return basePath_Prod();
}

AzureService::AzureService() : AzureService(selectedBasePath(), optionsFromSettings()) {}

AzureService::AzureService(const std::string& baseAddress, engine::net::HttpOptions options)
    : baseUrl(withoutTrailingSlash(baseAddress) + "/api"),
      client_(std::make_shared<HttpClient>(std::move(options))) {
    if (baseAddress.empty())
        engine::Log::error("AzureService: no base address is set; every request will fail");
}

void AzureService::ValidateNickname(const std::string& nickname, NicknameChecked succeded, Failed failed) {
    std::string path = fillIn(validateNicknameRequest, nickname);
    engine::Log::info("GET request: " + path);
    startTask(request<ValidateNicknameResponse>(
        client_, get(baseUrl, path), path, std::move(failed),
        [succeded = std::move(succeded)](const ValidateNicknameResponse& r) {
            if (succeded) succeded(r.IsValid, r.IsValid ? std::string() : r.Reason);
            return std::string();
        }));
}

void AzureService::GetPlayer(const std::string& deviceId, PlayerFound succeded, Failed failed) {
    std::string path = fillIn(getPlayerRequest, deviceId);
    // The log names the device as the service's log does, by its short hash.
    const std::string logged = fillIn(getPlayerRequest, shortHash(deviceId));
    engine::Log::info("GET request: " + logged);
    startTask(request<GetPlayerResponse>(
        client_, get(baseUrl, path), logged, std::move(failed),
        [succeded = std::move(succeded)](const GetPlayerResponse& r) {
            if (succeded)
                succeded(r.Player ? std::optional<ferlow::Player>(toPlayer(*r.Player)) : std::nullopt);
            return std::string();
        }));
}

void AzureService::GetRankings(RankingsReceived succeded, Failed failed) {
    const std::string& path = getRankingsRequest;
    engine::Log::info("GET request: " + path);
    startTask(request<GetRankingsResponse>(client_, get(baseUrl, path), path, std::move(failed),
                                           [succeded = std::move(succeded)](const GetRankingsResponse& r) {
                                               if (!r.Players)
                                                   return std::string(
                                                       "The GetRankings reply has no \"Players\"");
                                               if (succeded) succeded(toPlayers(*r.Players));
                                               return std::string();
                                           }));
}

void AzureService::GetRankingsFor(const Player& own, OwnRankingsReceived succeded, Failed failed) {
    std::string path = fillIn(getRankingsForRequest, own.DeviceId);
    const std::string logged = fillIn(getRankingsForRequest, shortHash(own.DeviceId));
    engine::Log::info("GET request: " + logged);
    startTask(
        request<GetRankingsResponse>(client_, get(baseUrl, path), logged, std::move(failed),
                                     [own, succeded = std::move(succeded)](const GetRankingsResponse& r) {
                                         if (!r.Players)
                                             return std::string("The GetRankings reply has no \"Players\"");
                                         std::vector<ferlow::Player> players = toPlayers(*r.Players);
                                         OwnRank rank{own, positionIn(players, own.DeviceId)};
                                         // A service that knows where the device stands says so, below the
                                         // top too.
                                         if (r.Player && r.Position > 0)
                                             rank = {toPlayer(*r.Player), r.Position};
                                         if (succeded) succeded(std::move(players), std::move(rank));
                                         return std::string();
                                     }));
}

void AzureService::UpdatePlayer(const Player& player, PlayerStored succeded, Failed failed) {
    const std::string& path = updatePlayerRequest;
    engine::Log::info("POST request: " + path);
    HttpRequest req;
    req.method = "POST";
    req.url = baseUrl + "/" + path;
    req.headers.emplace_back("Content-Type", "application/json");
    // The secret rides in the body, never in the address, so no log line shows it.
    req.body = BackendRecords::toJson(
        UpdatePlayerRequest{{player.DeviceId, player.Nickname, player.Score}, player.Secret});
    std::string address = req.url;
    startTask(request<UpdatePlayerResponse>(
        client_, std::move(req), address, std::move(failed),
        [secret = player.Secret, succeded = std::move(succeded)](const UpdatePlayerResponse& r) {
            if (!r.Player) return std::string("The UpdatePlayer reply has no \"Player\"");
            ferlow::Player stored = toPlayer(*r.Player);
            // A newly issued secret replaces the one the device had (if any).
            stored.Secret = r.Secret.empty() ? secret : r.Secret;
            if (succeded) succeded(std::move(stored));
            return std::string();
        }));
}

}  // namespace ferlow
