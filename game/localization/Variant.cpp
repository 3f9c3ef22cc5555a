/*
 * Carries one country's replacement value between JSON and memory, and checks it. FromJson keeps
 * the country as written; Init then brings it to upper case, and has to run before codes are
 * compared in that form.
 */
#include "game/localization/Variant.hpp"

#include "game/localization/CatalogJson.hpp"
#include "game/localization/Message.hpp"
#include "game/localization/Utils.hpp"

namespace ferlow {

void Variant::Init() {
    country_ = localization::Utils::ToUpperAscii(country_);
}

void Variant::CheckConsistency(const std::string& entryKey, const std::string& language,
                               std::vector<std::string>& out) const {
    using localization::Utils;
    // The pattern takes either letter case, so this verdict is the same before and after Init.
    // Both rules are run regardless of the other's result, so one variant can add two messages.
    Utils::Check(Utils::MatchTwoLetterPattern(country_),
                 Message::Format(Message::VariantInvalidCountry, {entryKey, language}), out);
    Utils::Check(!value_.empty(), Message::Format(Message::VarientEmptyValue, {entryKey, language, country_}),
                 out);
}

std::string Variant::ToString() const {
    return CatalogJson::dump(ToJson());
}

Variant Variant::FromJson(const nlohmann::json& object) {
    Variant v;
    v.country_ = CatalogJson::readString(object, "country");
    v.value_ = CatalogJson::readString(object, "value");
    return v;
}

nlohmann::ordered_json Variant::ToJson() const {
    // The ordered type keeps insertion order, so "country" is written before "value" each time.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["country"] = country_;
    j["value"] = value_;
    return j;
}

}  // namespace ferlow
