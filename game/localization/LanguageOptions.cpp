/*
 * Converts one language's display options to and from JSON under the same two member names, so
 * what ToJson writes FromJson can read; the ordered type keeps language first.
 */
#include "game/localization/LanguageOptions.hpp"

#include "game/localization/CatalogJson.hpp"

namespace ferlow {

LanguageOptions LanguageOptions::FromJson(const nlohmann::json& object) {
    return LanguageOptions(CatalogJson::readString(object, "language"),
                           CatalogJson::readBool(object, "isRightToLeft"));
}

nlohmann::ordered_json LanguageOptions::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["language"] = language_;
    j["isRightToLeft"] = isRightToLeft_;
    return j;
}

}  // namespace ferlow
