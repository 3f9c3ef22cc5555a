/*
 * Reads, normalises, checks and writes one language's texts of a catalogue entry. FromJson keeps
 * the codes as written, so Init has to run before a lookup by country can rely on upper-case
 * codes. ToString is the dump of what ToJson builds.
 */
#include "game/localization/Localization.hpp"

#include "game/localization/CatalogJson.hpp"
#include "game/localization/Message.hpp"
#include "game/localization/Utils.hpp"

namespace ferlow::localization {

// A matching variant wins even when its value is empty. After Init, a variant "BR" answers "BR",
// while "br" or an unlisted country gets the default. Callers receive a reference and must not
// keep it beyond this object.
const std::string& Localization::GetValue(std::string_view country) const {
    for (const auto& variant : variants_)
        if (variant.Country() == country) return variant.Value();
    return defaultValue_;
}

void Localization::Init() {
    language_ = Utils::ToLowerAscii(language_);
    for (auto& variant : variants_) variant.Init();
}

void Localization::CheckConsistency(const std::string& entryKey, std::vector<std::string>& out) const {
    Utils::Check(Utils::MatchTwoLetterPattern(language_),
                 Message::Format(Message::EntryInvalidLanguage, {entryKey}), out);
    // One failed rule does not end the run, so a bad language code and an empty default value can
    // be reported together.
    Utils::Check(!defaultValue_.empty(),
                 Message::Format(Message::EntryEmptyDefaultValue, {entryKey, language_}), out);
    for (const auto& variant : variants_) variant.CheckConsistency(entryKey, language_, out);
}

std::string Localization::ToString() const {
    return CatalogJson::dump(ToJson());
}

Localization Localization::FromJson(const nlohmann::json& object) {
    Localization l;
    l.language_ = CatalogJson::readString(object, "language");
    l.defaultValue_ = CatalogJson::readString(object, "defaultValue");
    l.variants_ = CatalogJson::readRecords<Variant>(object, "variants");
    return l;
}

nlohmann::ordered_json Localization::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["language"] = language_;
    j["defaultValue"] = defaultValue_;
    auto variants = nlohmann::ordered_json::array();
    for (const auto& variant : variants_) variants.push_back(variant.ToJson());
    j["variants"] = std::move(variants);
    return j;
}

}  // namespace ferlow::localization
