/*
 * Holds one text key with its values per language and answers lookups by language code. Both
 * GetValue() overloads and the completeness rule go through FindLocalization(), which compares
 * codes exactly, so the codes must already share one spelling. FromJson() accepts incomplete
 * records and leaves it to CheckConsistency() to report what they lack.
 */
#include "game/localization/Entry.hpp"

#include "game/localization/CatalogJson.hpp"
#include "game/localization/Message.hpp"
#include "game/localization/Utils.hpp"

#include <algorithm>

namespace ferlow {

using localization::Utils;

const localization::Localization* Entry::FindLocalization(std::string_view language) const {
    // The result points into localizations_, so it holds only while that vector is unchanged. When
    // a language appears twice, the first one answers.
    for (const auto& l : localizations_)
        if (l.Language() == language) return &l;
    return nullptr;
}

bool Entry::GetValue(std::string& value, std::string_view language) const {
    const auto* l = FindLocalization(language);
    // On false the caller's string keeps its old content.
    if (!l) return false;
    value = l->GetValue();
    return true;
}

bool Entry::GetValue(std::string& value, std::string_view language, std::string_view country) const {
    const auto* l = FindLocalization(language);
    if (!l) return false;
    value = l->GetValue(country);
    return true;
}

void Entry::Init() {
    // The text key is matched case-sensitively and stays exactly as written.
    for (auto& l : localizations_) l.Init();
}

void Entry::CheckConsistency(const std::vector<std::string>& supportedLanguages,
                             std::vector<std::string>& out) const {
    Utils::Check(!textKey_.empty(), std::string(Message::EntryEmptyTextKey), out);
    for (size_t i = 0; i < localizations_.size(); ++i) {
        const auto& l = localizations_[i];
        l.CheckConsistency(textKey_, out);
        // Looks only at the localizations before this one, so the first of a language passes and a
        // later one is reported: "en", "it", "en" fails once, at index 2.
        const bool seenBefore =
            std::any_of(localizations_.begin(), localizations_.begin() + static_cast<long>(i),
                        [&](const auto& earlier) { return earlier.Language() == l.Language(); });
        Utils::Check(!seenBefore,
                     Message::Format(Message::EntryDuplicatedLocalization, {textKey_, l.Language()}), out);
    }
    // One message covers the entry however many languages are missing. An empty supported list
    // passes, since all_of is true for an empty range.
    const bool complete =
        std::all_of(supportedLanguages.begin(), supportedLanguages.end(),
                    [&](const std::string& language) { return FindLocalization(language) != nullptr; });
    Utils::Check(complete, Message::Format(Message::EntryMissingLocalization, {textKey_}), out);
}

std::string Entry::ToString() const {
    return CatalogJson::dump(ToJson());
}

Entry Entry::FromJson(const nlohmann::json& object) {
    Entry e;
    // Without a "textKey" string the key is empty, the case that the first rule of
    // CheckConsistency() reports.
    e.textKey_ = CatalogJson::readString(object, "textKey");
    e.localizations_ = CatalogJson::readRecords<localization::Localization>(object, "localizations");
    return e;
}

nlohmann::ordered_json Entry::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["textKey"] = textKey_;
    auto localizations = nlohmann::ordered_json::array();
    for (const auto& l : localizations_) localizations.push_back(l.ToJson());
    j["localizations"] = std::move(localizations);
    return j;
}

}  // namespace ferlow
