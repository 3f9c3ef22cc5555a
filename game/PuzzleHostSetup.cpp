// Points the rules' hooks at the engine: their log lines go to the engine's log, their text
// resources come from the resources, their texts from the localization service. This runs
// before main() in every program that links the game, so a test of the rules reads their lines
// from the engine's log like any other.
#include "engine/core/Log.hpp"
#include "engine/resources/Resources.hpp"
#include "game/localization/Service.hpp"
#include "game/puzzle/PuzzleHost.hpp"

namespace ferlow {
namespace {

engine::LogLevel engineLevel(ReportLevel level) {
    switch (level) {
        case ReportLevel::Info:
            return engine::LogLevel::Info;
        case ReportLevel::Warning:
            return engine::LogLevel::Warning;
        case ReportLevel::Error:
            break;
    }
    return engine::LogLevel::Error;
}

[[maybe_unused]] const bool installed = [] {
    PuzzleHost& host = PuzzleHost::current();
    host.report = [](ReportLevel level, std::string_view text) {
        engine::Log::write(engineLevel(level), text);
    };
    host.loadText = [](std::string_view path) { return engine::Resources::loadText(std::string(path)); };
    host.localize = [](std::string_view key) -> std::optional<std::string> {
        const Service* service = Service::Instance();
        if (!service) return std::nullopt;
        return service->GetText(key);
    };
    return true;
}();

}  // namespace
}  // namespace ferlow
