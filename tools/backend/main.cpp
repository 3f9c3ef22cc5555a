// ferlow-backend: the backend probe. Runs the engine loop headless until the one callback of the
// requested operation fires, then prints {"ok":true,"result":R} or {"ok":false,"error":M} on
// stdout. The request and reply log lines go to stderr.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Settings.hpp"
#include "engine/device/Device.hpp"
#include "engine/headless/HeadlessPlatform.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/storage/Preferences.hpp"
#include "game/backend/AzureService.hpp"
#include "game/backend/MockService.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/GameStateJson.hpp"

namespace {

using nlohmann::ordered_json;

// Printed to stderr after a problem with the command line, and to stdout when help was asked for.
constexpr const char* kUsage =
    "usage: ferlow-backend [--backend-url URL] [--ca-file F] [--offline] [--data-dir D] OP [ARG...]\n"
    "  get-player DEVICE\n"
    "  validate-nickname NAME\n"
    "  get-rankings\n"
    "  update-player DEVICE NICKNAME SCORE\n";

// An empty string means the option was not given, so the settings keep their own value.
struct Options {
    std::string backendUrl, caFile, dataDir, op;
    bool offline = false;
    std::vector<std::string> args;
};

// Returns the exit code for a bad command line, so that callers can write `return usage(...)`.
// Code 1 is kept for an engine that does not start.
int usage(const std::string& problem) {
    std::fprintf(stderr, "ferlow-backend: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// The whole text has to be one number. "12x" fails because parsing stops at the x, "2147483648"
// because it is out of range, and an empty text, a leading space or a plus sign because from_chars
// takes none of them. "-5" is accepted.
std::optional<int32_t> parseScore(const std::string& text) {
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

ordered_json toJson(const ferlow::Player& p) {
    ordered_json j;
    j["DeviceId"] = p.DeviceId;
    j["Nickname"] = p.Nickname;
    j["Score"] = p.Score;
    return j;
}

// The player saved in the data folder, or a fresh record for this device. Nothing is written.
ferlow::Player savedOrFreshPlayer() {
    // The error code overload does not throw; a folder that cannot be read counts as having no
    // save.
    std::error_code ec;
    if (!std::filesystem::exists(engine::Preferences::filePath(), ec))
        return {engine::Device::uniqueIdentifier(), "Player", 0};
    std::string text = engine::Preferences::getString(ferlow::PersistenceManager::GAME_STATE_ID);
    if (!text.empty()) {
        // A save is used only if it parses and its state is registered or names a device. Anything
        // else falls through to the fresh record.
        auto read = ferlow::GameStateJson::read(text);
        if (read.state && (read.state->IsRegistered || !read.state->Player.DeviceId.empty()))
            return read.state->Player;
    }
    return {engine::Device::uniqueIdentifier(), "Player", 0};
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    size_t i = 0;
    // Options are read up to the first word that is not one, which is the operation. Everything
    // after it belongs to the operation, so a negative score or a nickname starting with dashes is
    // not taken for an option.
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` onto the value it takes, so the loop's own increment then steps past both
        // words.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (a == "--backend-url") {
            if (!value(o.backendUrl)) return usage("--backend-url needs a URL");
        } else if (a == "--ca-file") {
            if (!value(o.caFile)) return usage("--ca-file needs a file");
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return usage("--data-dir needs a folder");
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a.rfind("--", 0) == 0) {
            return usage("unknown option " + a);
        } else {
            break;
        }
    }
    if (i >= args.size()) return usage("no operation given");
    o.op = args[i++];
    o.args.assign(args.begin() + static_cast<long>(i), args.end());
    // A new operation needs an entry here and a branch in the dispatch below, whose final else
    // treats whatever is left as update-player.
    const std::pair<const char*, size_t> arity[] = {
        {"get-player", 1}, {"validate-nickname", 1}, {"get-rankings", 0}, {"update-player", 3}};
    bool known = false;
    for (auto [name, n] : arity)
        if (o.op == name) {
            known = true;
            if (o.args.size() != n) return usage(o.op + " takes " + std::to_string(n) + " argument(s)");
        }
    if (!known) return usage("unknown operation " + o.op);
    // Filled in only for update-player, and a bad number returns here, so the dispatch can
    // dereference it without another check.
    std::optional<int32_t> score;
    if (o.op == "update-player" && !(score = parseScore(o.args[2])))
        return usage("SCORE must be a 32-bit integer, not '" + o.args[2] + "'");

    engine::Log::forceLevel(engine::LogLevel::Info);  // every line on stderr
    if (!o.dataDir.empty()) engine::Application::setDataDir(o.dataDir);
    engine::Settings::load(engine::Resources::root() / "settings.json", engine::Settings::userConfigPath());
    // Set after the files are loaded, so the command line wins over them, and before the service
    // that talks to the backend is created.
    if (!o.backendUrl.empty()) engine::Settings::set("backendUrl", o.backendUrl);
    if (!o.caFile.empty()) engine::Settings::set("caFile", o.caFile);

    engine::Application app(std::make_unique<engine::HeadlessPlatform>());
    std::string error;
    if (!app.start(error)) {
        std::fprintf(stderr, "ferlow-backend: %s\n", error.c_str());
        return 1;
    }
    engine::SceneObject& hostObject = engine::SceneObject::create("[BACKEND PROBE]");
    hostObject.dontDestroyOnLoad();
    engine::Component& host = hostObject.addComponent<engine::Component>();

    // Declared after `app`, so it is destroyed first, while the engine and the host object still
    // exist.
    std::unique_ptr<ferlow::BackendService> backend;
    // Points into the service that `backend` owns and stays null offline, which is how the loop
    // below tells the two apart.
    ferlow::AzureService* online = nullptr;
    if (o.offline) {
        backend = std::make_unique<ferlow::MockService>(savedOrFreshPlayer());
    } else {
        auto azure = std::make_unique<ferlow::AzureService>();
        online = azure.get();
        backend = std::move(azure);
    }
    backend->setTaskHost(&host);

    // Both the reply and the signal to stop: the loop runs until a callback fills it. The
    // callbacks hold these locals by reference, which works because main stays in this scope until
    // the loop ends.
    std::optional<ordered_json> line;
    auto ok = [&](ordered_json result) {
        ordered_json out;
        out["ok"] = true;
        out["result"] = std::move(result);
        line = std::move(out);
    };
    auto failed = [&](const std::string& message) {
        ordered_json out;
        out["ok"] = false;
        out["error"] = message;
        line = std::move(out);
    };
    if (o.op == "get-player") {
        // A device without a player is not an error: the empty JSON value prints as
        // {"ok":true,"result":null}.
        backend->GetPlayer(
            o.args[0], [&](std::optional<ferlow::Player> p) { ok(p ? toJson(*p) : ordered_json()); }, failed);
    } else if (o.op == "validate-nickname") {
        backend->ValidateNickname(
            o.args[0], [&](bool admitted) { ok(admitted); }, failed);
    } else if (o.op == "get-rankings") {
        backend->GetRankings(
            [&](std::vector<ferlow::Player> players) {
                // Starts as an array so that an empty ranking prints as [] and not as null.
                ordered_json list = ordered_json::array();
                for (const auto& p : players) list.push_back(toJson(p));
                ok(std::move(list));
            },
            failed);
    } else {
        backend->UpdatePlayer(
            {o.args[0], o.args[1], *score}, [&](ferlow::Player p) { ok(toJson(p)); }, failed);
    }

    // The client's own timeouts end every request; this bound only guards against a bug.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // The reply is delivered while the engine steps, so the loop has to keep stepping. Offline
    // there is no HTTP client to wait on and the next step follows at once.
    while (!line && std::chrono::steady_clock::now() < deadline) {
        app.step();
        if (online) online->httpClient().waitForActivity(10);
    }
    if (!line) failed("No answer from the backend");
    // An indent of -1 keeps the reply on one line. Invalid UTF-8 in a name or message is replaced,
    // where the default handler would throw and leave the caller with no output.
    std::printf("%s\n", line->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    // An operation that failed also ends with 0; the caller has to look at the "ok" field.
    return 0;
}
