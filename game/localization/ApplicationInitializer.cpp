#include "game/localization/ApplicationInitializer.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Settings.hpp"
#include "engine/device/Device.hpp"
#include "engine/storage/Preferences.hpp"
#include "game/localization/Service.hpp"
#include "game/localization/Utils.hpp"

namespace ferlow {

std::string ApplicationInitializer::ChooseStartLanguage(std::string& systemLanguage) {
    // The command line stands in for a saved choice, so a developer can start in any language
    // without touching the player's preferences.
    std::string language = engine::Settings::get("lang");
    if (language.empty() && engine::Preferences::hasKey("lang"))
        language = engine::Preferences::getString("lang");
    systemLanguage = engine::Device::systemLanguage();
    if (language.empty()) language = localization::Utils::ParseSystemLanguage(systemLanguage);
    return language;
}

void ApplicationInitializer::start() {
    // A normal run writes no log at all; "--log-level" forces output back on for diagnosis (the
    // engine lets a forced level win over this switch). Failed assertions only ever report.
    engine::Log::setEnabled(false);
    const std::string startLanguage = ChooseStartLanguage(gameLanguage);
    Service::CreateInstance(startLanguage);
    engine::SceneManager::instance().loadScene(1);
}

}  // namespace ferlow
