/*
 * Switches the game's language when an option is turned on: it updates the option's look, stores
 * the code, has the service change its table, then refreshes the localizers found under the scene
 * roots.
 */
#include "game/menu/LanguageToggle.hpp"

#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/storage/Preferences.hpp"
#include "engine/ui/Image.hpp"
#include "game/localization/LocalizerImage.hpp"
#include "game/localization/LocalizerText.hpp"
#include "game/localization/Service.hpp"

namespace ferlow {

const char* LanguageToggle::languageCode(ELanguageType type) {
    switch (type) {
        case ELanguageType::English:
            return "en";
        case ELanguageType::Italian:
            return "it";
        case ELanguageType::French:
            return "fr";
    }
    return "";
}

void LanguageToggle::showChosen(bool isOn) {
    if (toggleSelection) toggleSelection->object().setActive(isOn);
    if (toggleTickmark) toggleTickmark->object().setActive(isOn);
}

void LanguageToggle::SetToggleOn(bool isOn) {
    showChosen(isOn);
    // The option being switched off must stop here, or it would store and apply its own language
    // over the newly chosen one.
    if (!isOn) return;

    std::vector<LocalizerText*> texts;
    std::vector<LocalizerImage*> images;
    engine::SceneManager::instance().forEachRoot([&](engine::SceneObject& root) {
        for (auto* t : root.componentsInChildren<LocalizerText>(true)) texts.push_back(t);
        for (auto* i : root.componentsInChildren<LocalizerImage>(true)) images.push_back(i);
    });

    const std::string language = languageCode(languageType);
    // A value outside the enum gives an empty code; the stored choice is then left alone, though
    // the service is still asked to change.
    if (!language.empty()) {
        engine::Preferences::setString("lang", language);
        engine::Preferences::save();
    }
    if (Service* service = Service::Instance()) service->ChangeLanguage(language);
    // Must follow ChangeLanguage: the localizers look their keys up in the service's current
    // table, so an earlier refresh would show the old language.
    for (auto* t : texts) t->UpdateLocalization();
    for (auto* i : images) i->UpdateLocalization();
}

}  // namespace ferlow
