#pragma once
// One text key of the catalogue with its values in every language it covers.
#include "game/localization/Localization.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace ferlow {

class Entry {
public:
    Entry() = default;

    const std::string& TextKey() const { return textKey_; }
    const std::vector<localization::Localization>& Localizations() const { return localizations_; }

    // True and the value when the entry has a localization for language (the first one in file
    // order wins), optionally with a country's variant applied.
    bool GetValue(std::string& value, std::string_view language) const;
    bool GetValue(std::string& value, std::string_view language, std::string_view country) const;
    // The same without a copy: the first localization for language, or nullptr.
    const localization::Localization* FindLocalization(std::string_view language) const;

    void Init();
    void CheckConsistency(const std::vector<std::string>& supportedLanguages,
                          std::vector<std::string>& out) const;
    std::string ToString() const;

    static Entry FromJson(const nlohmann::json& object);
    nlohmann::ordered_json ToJson() const;

private:
    std::string textKey_;
    std::vector<localization::Localization> localizations_;
};

}  // namespace ferlow
